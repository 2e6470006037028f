#include "platform/backends/DesktopSessions.h"

#include "platform/gnome/GnomeDesktopSession.h"
#include "platform/x11/X11DesktopSession.h"
#ifdef ZELVARO_KDE_BACKEND_BUILT
#include "platform/kde/KdeDesktopSession.h"
#endif

namespace zelvaro {

std::unique_ptr<DesktopSession> findDesktopSession() {
    // GNOME, Wayland or X11 alike, through Zelvaro's shell extension.
    if (GnomeDesktopSession::isCurrent()) return std::make_unique<GnomeDesktopSession>();
#ifdef ZELVARO_KDE_BACKEND_BUILT
    // Plasma on Wayland, through Zelvaro's KWin script; Plasma on X11 is an X11 desktop.
    if (KdeDesktopSession::isKdeWaylandSession()) return std::make_unique<KdeDesktopSession>();
#endif
    // Every other session: under another Wayland compositor the X11 backend sees the
    // Xwayland windows only, and the session check tells the user so.
    return std::make_unique<X11DesktopSession>();
}

}  // namespace zelvaro
