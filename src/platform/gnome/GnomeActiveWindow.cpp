#include "platform/gnome/GnomeActiveWindow.h"

#include "platform/gnome/GnomeShellLink.h"

namespace zelvaro {

std::optional<ClientWindow> GnomeActiveWindow::activeWindow() {
    const std::optional<ClientWindow> focused = link_.state().focusedWindow();
    // The shell's own surfaces and windows it does not report are no window to move.
    if (!focused || link_.state().window(*focused) == nullptr) return std::nullopt;
    return focused;
}

bool GnomeActiveWindow::isOwnWindow(ClientWindow window) {
    const GnomeWindow* known = link_.state().window(window);
    return known != nullptr && known->pid != 0 && known->pid == ownPid_;
}

}  // namespace zelvaro
