#pragma once

#include "platform/SessionSupport.h"

namespace zelvaro {

class XcbConnection;

// Moving other applications' windows needs an X server and an EWMH window manager, which
// announces itself through _NET_SUPPORTING_WM_CHECK naming a live window.
class X11SessionSupport : public SessionSupport {
  public:
    explicit X11SessionSupport(XcbConnection& connection) : connection_(connection) {}
    bool isSupportedSession() override;
    bool isWaylandSession() override;
    // XDG_SESSION_TYPE "wayland", or WAYLAND_DISPLAY set to something: a login manager sets
    // the first, a compositor the second for its clients (none when unset).
    static bool isWaylandEnvironment(const char* sessionType, const char* waylandDisplay);

  private:
    XcbConnection& connection_;
};

}  // namespace zelvaro
