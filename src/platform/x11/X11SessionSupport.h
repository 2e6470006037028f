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

  private:
    XcbConnection& connection_;
};

}  // namespace zelvaro
