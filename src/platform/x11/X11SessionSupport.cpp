/*
 * Decides whether windows can be managed in this session: the X connection must work, the
 * environment must not point to Wayland, and the window manager's check window must still exist.
 */
#include "platform/x11/X11SessionSupport.h"

#include <cstdlib>
#include <cstring>

#include "platform/x11/XcbConnection.h"

namespace zelvaro {

bool X11SessionSupport::isWaylandEnvironment(const char* sessionType, const char* waylandDisplay) {
    if (sessionType != nullptr && std::strcmp(sessionType, "wayland") == 0) return true;
    // Either sign is enough: session type "x11" with display "wayland-0" still counts as Wayland.
    return waylandDisplay != nullptr && *waylandDisplay != '\0';
}

bool X11SessionSupport::isWaylandSession() {
    return isWaylandEnvironment(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"));
}

bool X11SessionSupport::isSupportedSession() {
    // A Wayland session can offer an X server too, so a working connection alone does not settle
    // it.
    if (!connection_.isConnected() || isWaylandSession()) return false;
    const X11Atoms& atoms = connection_.atoms();
    const std::vector<std::uint32_t> check =
        connection_.property32(connection_.root(), atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 1);
    if (check.empty() || check.front() == XCB_WINDOW_NONE) return false;
    // A window manager that died leaves the property behind; its window is gone then.
    auto attributes =
        connection_.reply(xcb_get_window_attributes_reply,
                          xcb_get_window_attributes(connection_.get(), check.front()));
    return static_cast<bool>(attributes);
}

}  // namespace zelvaro
