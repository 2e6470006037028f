#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/CoordinateSpace.h"
#include "platform/WindowServer.h"
#include "platform/x11/X11WindowGeometry.h"

namespace zelvaro {

class XcbConnection;
class X11Pointer;
class X11Screens;

// Reads and places other applications' windows through the window manager
// (_NET_MOVERESIZE_WINDOW, or the client's own configure request where the manager does not
// support that); outer frames are WindowRects. Failures are X error codes; a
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

    static constexpr std::uint32_t gravityNorthWest = 1;
    static constexpr std::uint32_t gravityStatic = 10;
    // Where a ConfigureWindow request must put a client (its border's top-left, root
    // coordinates) of this win_gravity, client size, border and decorations, for its outer
    // frame to land at `outer`. A client in no frame is placed as it is.
    static DevicePoint configurePosition(std::uint32_t gravity, const DeviceRect& outer,
                                         std::int32_t clientWidth, std::int32_t clientHeight,
                                         const FrameExtents& extents, std::int32_t borderWidth,
                                         bool reparented);
    // The win_gravity of a WM_NORMAL_HINTS value list; NorthWest when it names none.
    static std::uint32_t windowGravity(const std::vector<std::uint32_t>& normalHints);

  private:
    // One placement as sent: the frame's top-left and the client's size.
    struct Request {
        bool viaWindowManager = true;  // _NET_MOVERESIZE_WINDOW, else ConfigureWindow
        std::uint32_t gravity = gravityNorthWest;
        std::optional<DevicePoint> position;
        std::optional<std::pair<std::int32_t, std::int32_t>> clientSize;
    };
    void request(xcb_window_t window, const X11WindowGeometry::Geometry& now,
                 const Request& request);
    // Sends the request again once when the window manager moved the window but kept its size.
    void askAgainIfIgnored(xcb_window_t window, const X11WindowGeometry::Geometry& before,
                           const Request& wanted);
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
