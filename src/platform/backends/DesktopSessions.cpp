#include "platform/backends/DesktopSessions.h"

#include "platform/gnome/GnomeDesktopSession.h"
#include "platform/x11/X11DesktopSession.h"

namespace zelvaro {

std::unique_ptr<DesktopSession> findDesktopSession() {
    // GNOME, Wayland or X11 alike, through Zelvaro's shell extension.
    if (GnomeDesktopSession::isCurrent()) return std::make_unique<GnomeDesktopSession>();
    // Every other session: under another Wayland compositor the X11 backend sees the
    // Xwayland windows only, and the session check tells the user so.
    return std::make_unique<X11DesktopSession>();
}

}  // namespace zelvaro
