#include "platform/kde/KdeDesktopServices.h"

#include <QDateTime>

#include "platform/kde/KdeKeyState.h"

namespace zelvaro {

KdeDesktopServices::KdeDesktopServices(KdeWindowRegistry& registry, KdeKeyState& keys)
    : registry_(registry),
      keys_(keys),
      now_([] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()); }) {}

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
    // A key let go during a drag waits for the script's next report, which a drag gives at
    // each motion and at its end (a timeout would misorder reports still queued while Zelvaro
    // is busy). A key pressed is told at once: it cannot be told too early.
    if (registry_.dragging() && (delivered_ & ~flags) != 0) {
        pending_ = PendingModifiers{flags, now_()};
        return;
    }
    deliverPending();
    deliverModifiers(flags);
}

void KdeDesktopServices::deliverPending() {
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
