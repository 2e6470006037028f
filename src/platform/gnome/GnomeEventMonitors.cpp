/*
 * Keeps mouse-up and modifier callbacks by handle and runs them when mouseUp or modifiersChanged
 * is called. Both maps take handles from one counter, so a handle belongs to one kind only.
 */
#include "platform/gnome/GnomeEventMonitors.h"

#include <vector>

namespace zelvaro {

MonitorHandle GnomeEventMonitors::addMouseUpMonitor(std::function<void()> onMouseUp) {
    mouseUp_[next_] = std::move(onMouseUp);
    return next_++;
}

MonitorHandle GnomeEventMonitors::addModifierFlagsMonitor(
    std::function<void(ModifierFlags)> onFlagsChanged) {
    modifiers_[next_] = std::move(onFlagsChanged);
    return next_++;
}

void GnomeEventMonitors::removeMonitor(MonitorHandle handle) {
    // The handle does not tell its kind, so both maps are tried; an unknown handle changes
    // nothing.
    mouseUp_.erase(handle);
    modifiers_.erase(handle);
}

// Copies first: a monitor may remove itself or others while it is called.
void GnomeEventMonitors::mouseUp() {
    std::vector<std::function<void()>> all;
    for (const auto& [handle, monitor] : mouseUp_) all.push_back(monitor);
    // A monitor removed during this round is still called in it, and one added waits for the next.
    for (const auto& monitor : all) monitor();
}

void GnomeEventMonitors::modifiersChanged(ModifierFlags flags) {
    std::vector<std::function<void(ModifierFlags)>> all;
    for (const auto& [handle, monitor] : modifiers_) all.push_back(monitor);
    for (const auto& monitor : all) monitor(flags);
}

}  // namespace zelvaro
