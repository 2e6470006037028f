#include "platform/kde/KdeDesktopServices.h"

#include "platform/kde/KdeKeyState.h"

namespace zelvaro {

KdeDesktopServices::KdeDesktopServices(KdeWindowRegistry& registry, KdeKeyState& keys)
    : registry_(registry), keys_(keys) {}

void KdeDesktopServices::notify(const KdeWindowRegistry::Change& change) {
    if (change.outputsChanged)
        for (const auto& observer : screenObservers_) observer();
    if (change.desktopChanged)
        for (const auto& observer : spaceObservers_) observer();
    if (change.dragFinished) {
        // Copied: a handler may remove its monitor.
        const auto handlers = mouseUp_;
        for (const auto& [handle, handler] : handlers) handler();
    }
}

void KdeDesktopServices::modifiersChanged(ModifierFlags flags) {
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

ModifierFlags KdeDesktopServices::modifierFlags() const { return keys_.modifiers(); }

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
