#pragma once

namespace zelvaro {

// Whether this session lets Zelvaro move other applications' windows: an X11 session (not
// Wayland) whose window manager speaks EWMH.
class SessionSupport {
  public:
    virtual ~SessionSupport() = default;
    virtual bool isSupportedSession() = 0;
    // A Wayland session, where Zelvaro reaches only the applications that run through
    // Xwayland; it never counts as supported.
    virtual bool isWaylandSession() = 0;
    // A GNOME session, where Zelvaro works through its GNOME Shell extension: unsupported
    // means that the extension does not answer.
    virtual bool isGnomeSession() { return false; }
};

}  // namespace zelvaro
