#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/CoordinateSpace.h"
#include "platform/WindowServer.h"

namespace zelvaro {

class XcbConnection;
class X11Pointer;
class X11Screens;
class X11WindowGeometry;

// Reads and places other applications' windows through the window manager
// (_NET_MOVERESIZE_WINDOW); outer frames are WindowRects. Failures are X error codes; a
// window that went away (3, BadWindow) is the usual one.
class X11WindowServer : public WindowServer {
  public:
    X11WindowServer(XcbConnection& connection, const X11WindowGeometry& geometry,
                    const X11Screens& screens, const X11Pointer& pointer)
        : connection_(connection), geometry_(geometry), screens_(screens), pointer_(pointer) {}

    WindowNumberResult windowNumber(ClientWindow window) override;
    WindowBoundsResult windowBounds(ClientWindow window) override;
    SetFrameResult setFrame(ClientWindow window, const WindowRect& frame) override;
    WindowErrorCode setSize(ClientWindow window, Size size) override;

    // The first 32-bit value of a _NET_MOVERESIZE_WINDOW request: NorthWest gravity, the
    // fields present, and source 2 (a pager or tool acting for the user).
    static std::uint32_t moveResizeFlags(bool position, bool size);

  private:
    // Asks the window manager to restore a maximized window and waits (bounded) until it has.
    void unmaximize(xcb_window_t window);
    bool isMaximized(xcb_window_t window);
    bool isMaximized(const std::vector<std::uint32_t>& state) const;
    // Moves and/or resizes; `position` and `size` in device pixels of the outer frame.
    WindowErrorCode place(xcb_window_t window, std::optional<DevicePoint> position,
                          std::optional<std::pair<std::int32_t, std::int32_t>> size);

    XcbConnection& connection_;
    const X11WindowGeometry& geometry_;
    const X11Screens& screens_;
    const X11Pointer& pointer_;
};

}  // namespace zelvaro
