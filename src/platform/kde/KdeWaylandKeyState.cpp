/*
 * Follows the modifier keys over a Wayland connection of its own, separate from Qt's, using KWin's
 * key state protocol. `connect` finds the global in one round trip and fetches the current states
 * in a second. After that a socket notifier and the event dispatcher's aboutToBlock signal drive
 * the dispatching, and key events end in stateChanged, which updates flags_ and calls the handler
 * on a change. `disconnect` takes everything down again, on errors as well as at the end.
 */
#include <wayland-client.h>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstring>

#include "keystate-client-protocol.h"
#include "platform/kde/KdeKeyState.h"

namespace zelvaro {

namespace {

struct DisplayDeleter {
    void operator()(wl_display* d) const { wl_display_disconnect(d); }
};
struct RegistryDeleter {
    void operator()(wl_registry* r) const { wl_registry_destroy(r); }
};
// The destroy request is sent only from version 4 on; for an older object just the client's proxy
// is freed, without a word to the compositor.
struct KeystateDeleter {
    void operator()(org_kde_kwin_keystate* k) const {
        if (org_kde_kwin_keystate_get_version(k) >= 4)
            org_kde_kwin_keystate_destroy(k);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(k));
    }
};

// KWin's keys as Zelvaro's modifier bits; the lock keys are no modifiers here.
ModifierFlags flagOf(std::uint32_t key) {
    switch (key) {
        case ORG_KDE_KWIN_KEYSTATE_KEY_CONTROL:
            return modifierControl;
        case ORG_KDE_KWIN_KEYSTATE_KEY_ALT:
            return modifierAlt;
        case ORG_KDE_KWIN_KEYSTATE_KEY_META:
            return modifierSuper;
        case ORG_KDE_KWIN_KEYSTATE_KEY_SHIFT:
            return modifierShift;
        default:
            return 0;
    }
}

class KdeWaylandKeyState : public KdeKeyState {
  public:
    // Destroying the object while a modifier is held calls the handler once more, with 0, so
    // whatever the handler refers to must still exist then.
    ~KdeWaylandKeyState() override { disconnect(); }

    bool connected() const override { return display_ != nullptr; }

    bool connect(std::string& error) override {
        // A second call drops the earlier connection first, so the handler may hear 0 before the
        // new states arrive.
        disconnect();
        display_.reset(wl_display_connect(nullptr));
        if (!display_) {
            error = "Cannot connect to the Wayland compositor: Control is not read";
            return false;
        }
        registry_.reset(wl_display_get_registry(display_.get()));
        // libwayland keeps the pointer to a listener and makes no copy, so the struct must outlive
        // the proxy; being static, it does.
        static const wl_registry_listener registryListener = {&KdeWaylandKeyState::global,
                                                              &KdeWaylandKeyState::globalRemove};
        wl_registry_add_listener(registry_.get(), &registryListener, this);
        // The registry announces its globals during this round trip, so `global` has already run,
        // and set keystate_ if it could, when the test below is made.
        wl_display_roundtrip(display_.get());
        if (!keystate_) {
            disconnect();
            error =
                "KWin does not offer its key state to Zelvaro (is its desktop file installed?): "
                "Control is not read";
            return false;
        }
        static const org_kde_kwin_keystate_listener keystateListener = {
            &KdeWaylandKeyState::stateChanged};
        org_kde_kwin_keystate_add_listener(keystate_.get(), &keystateListener, this);
        // Asks for keys that are already down. The answers arrive in the next round trip, so
        // flags_ is current, and the handler may have been called, before `connect` returns.
        org_kde_kwin_keystate_fetchStates(keystate_.get());
        wl_display_roundtrip(display_.get());
        // KWin withdraws a refused global right after binding: the round trip shows it.
        if (wl_display_get_error(display_.get()) != 0) {
            error = "KWin refused its key state to Zelvaro: Control is not read";
            disconnect();
            return false;
        }
        notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_.get()),
                                                      QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { read(); });
        // Events read into the queue during another call are not announced by the socket.
        if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher())
            blockConnection_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                                [this] { flushPending(); });
        return true;
    }

    ModifierFlags modifiers() const override { return flags_; }
    void onChange(std::function<void(ModifierFlags)> handler) override {
        handler_ = std::move(handler);
    }

  private:
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* self = static_cast<KdeWaylandKeyState*>(data);
        if (std::strcmp(interface, org_kde_kwin_keystate_interface.name) != 0) return;
        // Version 5 names the modifiers; older ones only the lock keys.
        if (version < 5) return;
        // Bound at 5 even when the compositor offers more, so events added in later versions are
        // not sent to this listener.
        self->keystate_.reset(static_cast<org_kde_kwin_keystate*>(
            wl_registry_bind(registry, name, &org_kde_kwin_keystate_interface, 5)));
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}

    static void stateChanged(void* data, org_kde_kwin_keystate*, std::uint32_t key,
                             std::uint32_t state) {
        auto* self = static_cast<KdeWaylandKeyState*>(data);
        const ModifierFlags flag = flagOf(key);
        if (flag == 0) return;
        // Latched and locked modifiers, as with sticky keys, apply without being physically down
        // and so count as held.
        const bool held = state == ORG_KDE_KWIN_KEYSTATE_STATE_PRESSED ||
                          state == ORG_KDE_KWIN_KEYSTATE_STATE_LATCHED ||
                          state == ORG_KDE_KWIN_KEYSTATE_STATE_LOCKED;
        const ModifierFlags before = self->flags_;
        self->flags_ = held ? (before | flag) : (before & ~flag);
        // A state reported twice leaves the flags as they were and does not reach the handler.
        if (self->flags_ != before && self->handler_) self->handler_(self->flags_);
    }

    void read() {
        // prepare_read gives 0 only when the queue is empty. Otherwise nothing is read now: the
        // queued events are dispatched below and the socket stays readable. read_events itself
        // only fills the queue; the listeners run in dispatch_pending.
        if (wl_display_prepare_read(display_.get()) == 0 &&
            wl_display_read_events(display_.get()) < 0) {
            disconnect();
            return;
        }
        if (wl_display_dispatch_pending(display_.get()) < 0) disconnect();
    }

    void flushPending() {
        if (!display_) return;
        if (wl_display_dispatch_pending(display_.get()) < 0 || wl_display_flush(display_.get()) < 0)
            disconnect();
    }

    // The compositor went away: nothing is held any more, and `connect` may start again.
    void disconnect() {
        // The order matters: the notifier watches the display's socket, and the registry and key
        // state proxies belong to the display, so all of them must go before it.
        notifier_.reset();
        // An unset connection is accepted too, as on the first `connect`, and nothing happens.
        QObject::disconnect(blockConnection_);
        keystate_.reset();
        registry_.reset();
        display_.reset();
        if (flags_ != 0) {
            // Cleared before the handler runs, so that modifiers() already agrees with the 0 it is
            // given.
            flags_ = 0;
            if (handler_) handler_(flags_);
        }
    }

    std::unique_ptr<wl_display, DisplayDeleter> display_;
    std::unique_ptr<wl_registry, RegistryDeleter> registry_;
    std::unique_ptr<org_kde_kwin_keystate, KeystateDeleter> keystate_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QMetaObject::Connection blockConnection_;
    std::function<void(ModifierFlags)> handler_;
    ModifierFlags flags_ = 0;
};

}  // namespace

std::unique_ptr<KdeKeyState> KdeKeyState::make() { return std::make_unique<KdeWaylandKeyState>(); }

}  // namespace zelvaro
