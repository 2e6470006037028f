#pragma once

namespace zelvaro {

// Whether this session lets Zelvaro move other applications' windows: an X11 session (not
// Wayland) whose window manager speaks EWMH.
class SessionSupport {
  public:
    virtual ~SessionSupport() = default;
    virtual bool isSupportedSession() = 0;
};

}  // namespace zelvaro
