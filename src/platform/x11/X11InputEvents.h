#pragma once

#include <xcb/xcb.h>

namespace zelvaro {

class XcbConnection;
class X11EventMonitors;

// The dispatch table of the input connection, the one never held off: XInput's raw button
// presses and releases (and motions while a carried drag follows them) and XKB's state
// notifications, all for the global monitors (which read the window-notification
// connection first where a release or a modifier needs it).
class X11InputEvents {
  public:
    X11InputEvents(const XcbConnection& connection, X11EventMonitors& monitors)
        : connection_(&connection), monitors_(&monitors) {}

    void operator()(const xcb_generic_event_t& event) const;

  private:
    const XcbConnection* connection_;
    X11EventMonitors* monitors_;
};

}  // namespace zelvaro
