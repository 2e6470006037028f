/*
 * Takes support from the link's connection, and Wayland from the environment: XDG_SESSION_TYPE
 * equal to "wayland", or a WAYLAND_DISPLAY that is set and not empty.
 */
#include "platform/gnome/GnomeSessionSupport.h"

#include <cstdlib>
#include <cstring>

#include "platform/gnome/GnomeShellLink.h"

namespace zelvaro {

bool GnomeSessionSupport::isSupportedSession() { return link_.isConnected(); }

bool GnomeSessionSupport::isWaylandSession() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return (type != nullptr && std::strcmp(type, "wayland") == 0) ||
           (display != nullptr && *display != '\0');
}

}  // namespace zelvaro
