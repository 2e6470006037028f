/*
 * Turns reports about shell windows into calls on the handlers given to startObserving; before
 * that call, none is made. A window passes through added_ between windowAdded and its first
 * windowShown, so its opening is told once. Application names are instead read from the shared
 * shell state on demand.
 */
#include "platform/gnome/GnomeWindowEvents.h"

#include <string>
#include <vector>

#include "platform/gnome/GnomeShellState.h"

namespace zelvaro {

void GnomeWindowEvents::startObserving(Handlers handlers) {
    handlers_ = std::move(handlers);
    observing_ = true;
}

void GnomeWindowEvents::windowMoved(ClientWindow window) {
    if (observing_ && handlers_.windowMoved) handlers_.windowMoved(window);
}

void GnomeWindowEvents::windowRemoved(ClientWindow window, const std::string& title) {
    // Erased even when no handler is set, so a window removed before it was shown can't be
    // announced as opened later.
    added_.erase(window);
    if (observing_ && handlers_.windowDestroyed) handlers_.windowDestroyed(window, title);
}

void GnomeWindowEvents::windowAdded(const GnomeWindow& window, bool newProcess) {
    if (!observing_) return;
    added_.insert(GnomeShellState::clientWindow(window.id));
    if (newProcess && handlers_.applicationLaunched) {
        handlers_.applicationLaunched(describeApplication(window.wmClass, window.pid));
    }
}

void GnomeWindowEvents::windowShown(ClientWindow window) {
    // Erasing doubles as the test: later showings, and windows added before observation began,
    // find no entry and stop here.
    if (added_.erase(window) == 0) return;
    if (observing_ && handlers_.windowOpened) handlers_.windowOpened(window);
}

std::vector<std::string> GnomeWindowEvents::applicationNames() const {
    // The set drops duplicates and gives the names in sorted order.
    std::set<std::string> names;
    for (const GnomeWindow& window : state_.windows()) {
        if (window.pid != ownPid_ && !window.wmClass.empty()) names.insert(window.wmClass);
    }
    return {names.begin(), names.end()};
}

std::string GnomeWindowEvents::describeApplication(const std::string& wmClass, std::uint32_t pid) {
    // With an empty class and pid 42 the result is "Unknown (pid 42)"; pid 0 leaves the suffix
    // out.
    std::string name = wmClass.empty() ? "Unknown" : wmClass;
    if (pid == 0) return name;
    return name + " (pid " + std::to_string(pid) + ")";
}

}  // namespace zelvaro
