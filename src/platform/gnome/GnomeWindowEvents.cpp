#include "platform/gnome/GnomeWindowEvents.h"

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
    if (observing_ && handlers_.windowDestroyed) handlers_.windowDestroyed(window, title);
}

void GnomeWindowEvents::windowAdded(const GnomeWindow& window, bool newProcess) {
    if (observing_ && newProcess && handlers_.applicationLaunched) {
        handlers_.applicationLaunched(describeApplication(window.wmClass, window.pid));
    }
}

std::string GnomeWindowEvents::describeApplication(const std::string& wmClass, std::uint32_t pid) {
    std::string name = wmClass.empty() ? "Unknown" : wmClass;
    if (pid == 0) return name;
    return name + " (pid " + std::to_string(pid) + ")";
}

}  // namespace zelvaro
