#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string>

struct xcb_xfixes_selection_notify_event_t;  // xfixes.h

namespace zelvaro {

class XcbConnection;

// Follows a manager of the connection's screen: the owner of a selection `<prefix><n>`,
// watched through XFixes selection events. The compositing manager (_NET_WM_CM_S<n>) comes
// and goes during a session (KWin suspends compositing, picom crashes), and what Zelvaro's
// own windows can draw depends on it: translucency with one, shaped windows without. A
// system tray (_NET_SYSTEM_TRAY_S<n>) may start after Zelvaro, and its icon then replaces
// the panel window. Without XFixes the state read at start stays.
class X11SelectionWatch {
  public:
    X11SelectionWatch(XcbConnection& connection, const std::string& prefix);

    bool isRunning() const { return running_; }
    // Called with the new state each time it changes, from the connection's event handling.
    void onChange(std::function<void(bool running)> handler) { handler_ = std::move(handler); }

    // The response type of XFixes selection notifications; 0 when they are not watched.
    std::uint8_t selectionEventType() const { return selectionEvent_; }
    // Called by the connection's dispatch table.
    void selectionChanged(const xcb_xfixes_selection_notify_event_t& event);

  private:
    void ownerChanged(xcb_window_t owner);

    XcbConnection& connection_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    std::uint8_t selectionEvent_ = 0;
    bool running_ = false;
    std::function<void(bool)> handler_;
};

}  // namespace zelvaro
