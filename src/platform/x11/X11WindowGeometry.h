#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/CoordinateSpace.h"

namespace zelvaro {

class XcbConnection;

// Decoration sizes around a client window, in device pixels.
struct FrameExtents {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

// Reads where another application's window is on the root, as the user sees it: the client
// window grown by the window manager's decorations (_NET_FRAME_EXTENTS) and shrunk by the
// shadows a client draws itself (_GTK_FRAME_EXTENTS). Extents are read afresh every time,
// since they change, for instance, when a window is maximized. Where the window manager
// publishes no _NET_FRAME_EXTENTS (Blackbox, PekWM), the decorations are measured from its
// frame: the client's ancestor just below the root. KWin's Breeze draws a 1 px outline
// beyond the extents it publishes, over whatever lies beside (two snapped neighbours overlap
// by it): left so, since the manager tells of it nowhere and other themes draw none.
class X11WindowGeometry {
  public:
    struct Geometry {
        DeviceRect client;     // the client window's interior on the root
        FrameExtents extents;  // net: decorations less client-side shadows
        FrameExtents shadow;   // client-side shadows alone
        DeviceRect outer;
        std::int32_t borderWidth = 0;  // the client window's own X border
        bool reparented = false;       // the client lies in a window manager's frame
    };
    struct Result {
        std::optional<Geometry> geometry;
        int errorCode = 0;  // the X error when the window cannot be read (3: BadWindow)
    };

    // The requests of one reading, sent and not yet answered.
    struct Pending {
        xcb_window_t client = XCB_WINDOW_NONE;
        xcb_get_geometry_cookie_t geometry{};
        xcb_query_tree_cookie_t tree{};
        xcb_translate_coordinates_cookie_t translate{};
        xcb_get_property_cookie_t frameExtents{};
        xcb_get_property_cookie_t gtkExtents{};
    };

    explicit X11WindowGeometry(XcbConnection& connection) : connection_(connection) {}

    Result read(xcb_window_t client) const;
    // read() in two halves, so that callers can send other requests in the same round trip.
    Pending request(xcb_window_t client) const;
    Result collect(const Pending& pending) const;

    // Net extents: decorations less client-side shadows.
    static FrameExtents combine(const std::vector<std::uint32_t>& frameExtents,
                                const std::vector<std::uint32_t>& gtkExtents);
    static DeviceRect outerFrame(const DeviceRect& client, const FrameExtents& extents);
    // The decorations around `client` (its interior on the root) in `frame` (the frame's
    // outer rectangle, its border included).
    static FrameExtents measured(const DeviceRect& client, const DeviceRect& frame);
    // The client size that gives an outer frame of `outerWidth` x `outerHeight`; at least 1.
    static std::int32_t clientWidth(std::int32_t outerWidth, const FrameExtents& extents);
    static std::int32_t clientHeight(std::int32_t outerHeight, const FrameExtents& extents);

  private:
    // The outer rectangle of the client's top-level ancestor; none when it cannot be read.
    std::optional<DeviceRect> frameOf(xcb_window_t parent) const;

    XcbConnection& connection_;
};

}  // namespace zelvaro
