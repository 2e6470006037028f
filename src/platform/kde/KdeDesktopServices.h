#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/DesktopSpaces.h"
#include "platform/GlobalEventMonitors.h"
#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/SessionSupport.h"
#include "platform/kde/KdeWindowRegistry.h"

namespace zelvaro {

class KdeKeyState;

// The screens, pointer, input monitors, spaces and session of a KWin desktop. The pointer and
// its button come from the script's drag reports (KWin shows a script the pointer, not the
// buttons: the primary button counts as held from a move's start to its finish); the
// modifiers from the key state protocol. That one is faster than the script's reports: during
// a drag a key let go waits for the script's next report, and at the drag's end goes before or
// after it as their times say, so that the engine sees a Control let go just after the button
// as after it.
class KdeDesktopServices : public ScreenSource,
                           public PointerSource,
                           public GlobalEventMonitors,
                           public DesktopSpaces,
                           public SessionSupport {
  public:
    KdeDesktopServices(KdeWindowRegistry& registry, KdeKeyState& keys);

    void notify(const KdeWindowRegistry::Change& change);
    void modifiersChanged(ModifierFlags flags);
    // A new script instance: a drag it did not see end tells no more, so a held change goes.
    void scriptStarted() { deliverPending(); }
    // Milliseconds since the epoch, the scale of the script's times; for tests.
    void setClock(std::function<double()> now) { now_ = std::move(now); }

    std::vector<Screen> screens() const override { return registry_.screens(); }
    std::optional<Screen> mainScreen() const override { return registry_.mainScreen(); }
    void observeScreenChanges(std::function<void()> onChange) override;

    Point mouseLocation() const override;
    MouseButtons pressedMouseButtons() const override;
    ModifierFlags modifierFlags() const override;

    MonitorHandle addMouseUpMonitor(std::function<void()> onMouseUp) override;
    MonitorHandle addModifierFlagsMonitor(
        std::function<void(ModifierFlags)> onFlagsChanged) override;
    void removeMonitor(MonitorHandle handle) override;

    // The virtual desktop by its position, as on X11, so that a Plasma user's layouts per
    // desktop are the same in both sessions.
    std::optional<std::int64_t> currentSpaceId() const override {
        return registry_.currentDesktop();
    }
    void observeSpaceChanges(std::function<void()> onChange) override;

    // KWin moves every window for Zelvaro, Wayland and Xwayland alike.
    bool isSupportedSession() override { return true; }
    bool isWaylandSession() override { return false; }

  private:
    struct PendingModifiers {
        ModifierFlags flags = 0;
        double at = 0;
    };
    void deliverModifiers(ModifierFlags flags);
    void deliverPending();

    KdeWindowRegistry& registry_;
    KdeKeyState& keys_;
    std::function<double()> now_;
    std::optional<PendingModifiers> pending_;
    ModifierFlags delivered_ = 0;
    std::vector<std::function<void()>> screenObservers_;
    std::vector<std::function<void()>> spaceObservers_;
    MonitorHandle nextHandle_ = 1;
    std::map<MonitorHandle, std::function<void()>> mouseUp_;
    std::map<MonitorHandle, std::function<void(ModifierFlags)>> modifier_;
};

}  // namespace zelvaro
