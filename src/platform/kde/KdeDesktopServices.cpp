#include "platform/kde/KdeDesktopServices.h"

#include <QDateTime>

#include "platform/kde/KdeKeyState.h"

namespace zelvaro {

namespace {

// Far longer than a report takes over the bus, short beside a hand.
constexpr int pendingTimeoutMs = 100;

}  // namespace

KdeDesktopServices::KdeDesktopServices(KdeWindowRegistry& registry, KdeKeyState& keys)
    : registry_(registry),
      keys_(keys),
      now_([] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()); }) {
    pendingTimeout_.setSingleShot(true);
    pendingTimeout_.setInterval(pendingTimeoutMs);
    QObject::connect(&pendingTimeout_, &QTimer::timeout, [this] { deliverPending(); });
}

void KdeDesktopServices::notify(const KdeWindowRegistry::Change& change) {
    if (change.outputsChanged)
        for (const auto& observer : screenObservers_) observer();
    if (change.desktopChanged)
        for (const auto& observer : spaceObservers_) observer();
    if (change.dragFinished) {
        // A change made before KWin ended the drag goes first.
        if (pending_ && (!change.finishedAt || pending_->at <= *change.finishedAt))
            deliverPending();
        // Copied: a handler may remove its monitor.
        const auto handlers = mouseUp_;
        for (const auto& [handle, handler] : handlers) handler();
        deliverPending();
    } else if (change.moved) {
        // The drag goes on: a change that came meanwhile comes before this step.
        deliverPending();
    }
}

void KdeDesktopServices::modifiersChanged(ModifierFlags flags) {
    if (!registry_.dragging() && !pending_) {
        deliverModifiers(flags);
        return;
    }
    pending_ = PendingModifiers{flags, now_()};
    pendingTimeout_.start();
}

void KdeDesktopServices::deliverPending() {
    pendingTimeout_.stop();
    if (!pending_) return;
    const ModifierFlags flags = pending_->flags;
    pending_.reset();
    deliverModifiers(flags);
}

void KdeDesktopServices::deliverModifiers(ModifierFlags flags) {
    delivered_ = flags;
    const auto handlers = modifier_;
    for (const auto& [handle, handler] : handlers) handler(flags);
}

void KdeDesktopServices::observeScreenChanges(std::function<void()> onChange) {
    screenObservers_.push_back(std::move(onChange));
}

void KdeDesktopServices::observeSpaceChanges(std::function<void()> onChange) {
    spaceObservers_.push_back(std::move(onChange));
}

Point KdeDesktopServices::mouseLocation() const { return registry_.toGlobal(registry_.cursor()); }

MouseButtons KdeDesktopServices::pressedMouseButtons() const {
    return registry_.dragging() ? primaryMouseButton : 0;
}

// While a change waits, the modifiers as the engine was last told them.
ModifierFlags KdeDesktopServices::modifierFlags() const {
    return pending_ ? delivered_ : keys_.modifiers();
}

MonitorHandle KdeDesktopServices::addMouseUpMonitor(std::function<void()> onMouseUp) {
    mouseUp_[nextHandle_] = std::move(onMouseUp);
    return nextHandle_++;
}

MonitorHandle KdeDesktopServices::addModifierFlagsMonitor(
    std::function<void(ModifierFlags)> onFlagsChanged) {
    modifier_[nextHandle_] = std::move(onFlagsChanged);
    return nextHandle_++;
}

void KdeDesktopServices::removeMonitor(MonitorHandle handle) {
    mouseUp_.erase(handle);
    modifier_.erase(handle);
}

}  // namespace zelvaro
