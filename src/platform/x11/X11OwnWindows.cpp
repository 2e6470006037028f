/*
 * Sends shape, mapping and stacking requests for windows on a connection that the caller passes
 * in, and keeps no state between calls. Both shape setters go through one helper and differ only
 * in the shape kind. The compositor check alone waits for the server. Shape boxes, map and unmap
 * are flushed at once, while clearInputShape and stackAbove leave their request in the buffer for
 * a later flush.
 */
#include "platform/x11/X11OwnWindows.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstring>
#include <vector>

#include "platform/x11/XcbReply.h"

namespace zelvaro {

namespace {

// Waits for the server on each call, as nothing is cached. The 0 lets the server create a missing
// name, so None here means that the request failed.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

void setEmptyShape(xcb_connection_t* c, std::uint32_t window, xcb_shape_kind_t kind) {
    if (!c) return;
    // Unchecked, and flushed with Qt's own requests: the window is ours and alive, and a
    // round trip here per shown window made showing a layout several times slower.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0,
                         nullptr);
}

}  // namespace

bool X11OwnWindows::compositorRunning(xcb_connection_t* c) {
    if (!c) return false;
    xcb_atom_t selection = atom(c, "_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE) return false;
    XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply && reply->owner != XCB_NONE;
}

void X11OwnWindows::clearInputShape(xcb_connection_t* c, std::uint32_t window) {
    setEmptyShape(c, window, XCB_SHAPE_SK_INPUT);
}

namespace {

void setShape(xcb_connection_t* c, std::uint32_t window, xcb_shape_kind_t kind,
              const std::vector<X11OwnWindows::Box>& boxes) {
    if (!c) return;
    // An empty list must not reach xcb_shape_rectangles: zero rectangles there leave an empty
    // shape, which is how setEmptyShape uses it.
    if (boxes.empty()) {
        // No mask: the shape is the window's own rectangle again.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_NONE);
        xcb_flush(c);
        return;
    }
    // The protocol carries 16-bit values, so positions must lie within -32768 to 32767 and sizes
    // within 0 to 65535.
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(boxes.size());
    for (const X11OwnWindows::Box& box : boxes) {
        rectangles.push_back({static_cast<int16_t>(box.x), static_cast<int16_t>(box.y),
                              static_cast<uint16_t>(box.width), static_cast<uint16_t>(box.height)});
    }
    // The new set replaces the earlier shape, and the boxes may overlap and come in any order.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<uint32_t>(rectangles.size()), rectangles.data());
    xcb_flush(c);
}

}  // namespace

void X11OwnWindows::setInputShape(xcb_connection_t* c, std::uint32_t window,
                                  const std::vector<Box>& boxes) {
    setShape(c, window, XCB_SHAPE_SK_INPUT, boxes);
}

void X11OwnWindows::setBoundingShape(xcb_connection_t* c, std::uint32_t window,
                                     const std::vector<Box>& boxes) {
    setShape(c, window, XCB_SHAPE_SK_BOUNDING, boxes);
}

void X11OwnWindows::map(xcb_connection_t* c, std::uint32_t window, std::uint32_t companion) {
    if (!c) return;
    // The companion first: the window's own drawing then means both are drawn.
    if (companion) {
        // Restacked while still unmapped, so that it appears in its final place.
        stackAbove(c, companion, window);
        xcb_map_window(c, companion);
    }
    xcb_map_window(c, window);
    xcb_flush(c);
}

void X11OwnWindows::unmap(xcb_connection_t* c, std::uint32_t window, std::uint32_t companion) {
    if (!c) return;
    if (companion) xcb_unmap_window(c, companion);
    xcb_unmap_window(c, window);
    xcb_flush(c);
}

void X11OwnWindows::stackAbove(xcb_connection_t* c, std::uint32_t window, std::uint32_t below) {
    if (!c || !window || !below) return;
    // The values must follow the order of the mask bits, sibling before stack mode. The server
    // refuses a sibling that has another parent.
    const std::uint32_t values[] = {below, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
}

}  // namespace zelvaro
