#include "platform/backends/DesktopSessions.h"

#include "platform/x11/X11DesktopSession.h"

namespace zelvaro {

std::unique_ptr<DesktopSession> findDesktopSession() {
    // The X11 backend is the only one so far, and it serves every session: under a Wayland
    // compositor it sees the Xwayland windows only, and the session check tells the user so.
    // A backend for another kind of session is picked here, before it.
    return std::make_unique<X11DesktopSession>();
}

}  // namespace zelvaro
