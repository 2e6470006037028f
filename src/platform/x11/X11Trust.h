#pragma once

#include "platform/AccessibilityTrust.h"

namespace zelvaro {

class XcbConnection;

// Moving other applications' windows needs an X server and an EWMH window manager, which
// announces itself through _NET_SUPPORTING_WM_CHECK naming a live window.
class X11Trust : public AccessibilityTrust {
  public:
    explicit X11Trust(XcbConnection& connection) : connection_(connection) {}
    bool isProcessTrusted() override;

  private:
    XcbConnection& connection_;
};

}  // namespace zelvaro
