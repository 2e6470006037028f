#include "platform/x11/X11WindowServer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11WindowGeometry.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

namespace {
constexpr std::uint32_t gravityNorthWest = 1;
constexpr std::uint32_t sourcePager = 2;
constexpr std::uint32_t netWmStateRemove = 0;
constexpr std::uint32_t moveresizeMove = 8;
constexpr std::uint32_t moveresizeCancel = 11;
// How long to wait for the window manager to un-maximize a window before placing it, and
// then for it to give the window its restored decorations (some managers keep them).
constexpr auto unmaximizeTimeout = std::chrono::milliseconds(1000);
constexpr auto restoredExtentsTimeout = std::chrono::milliseconds(200);
}  // namespace

std::uint32_t X11WindowServer::moveResizeFlags(bool position, bool size) {
    std::uint32_t present = 0;
    if (position) present |= 0x1 | 0x2;
    if (size) present |= 0x4 | 0x8;
    return gravityNorthWest | (present << 8) | (sourcePager << 12);
}

WindowNumberResult X11WindowServer::windowNumber(ClientWindow window) {
    if (!connection_.isConnected()) return {std::nullopt, XCB_WINDOW};
    auto attributes = connection_.reply(xcb_get_window_attributes_reply,
                                        xcb_get_window_attributes(connection_.get(), window.xid));
    if (!attributes)
        return {std::nullopt, attributes.errorCode ? attributes.errorCode : XCB_WINDOW};
    return {window, 0};
}

WindowBoundsResult X11WindowServer::windowBounds(ClientWindow window) {
    const X11WindowGeometry::Result read = geometry_.read(window.xid);
    if (!read.geometry) return {WindowBoundsResult::Status::noWindowInfo, {}};
    return {WindowBoundsResult::Status::ok,
            screens_.coordinateSpace().toWindowRect(read.geometry->outer)};
}

SetFrameResult X11WindowServer::setFrame(ClientWindow window, const WindowRect& frame) {
    const CoordinateSpace space = screens_.coordinateSpace();
    const WindowErrorCode code =
        place(window.xid, space.toDevice(frame.topLeft()),
              std::pair{space.toDeviceLength(frame.width), space.toDeviceLength(frame.height)});
    return {code, code};
}

WindowErrorCode X11WindowServer::setSize(ClientWindow window, Size size) {
    const CoordinateSpace space = screens_.coordinateSpace();
    return place(window.xid, std::nullopt,
                 std::pair{space.toDeviceLength(size.width), space.toDeviceLength(size.height)});
}

bool X11WindowServer::isMaximized(const std::vector<std::uint32_t>& state) const {
    const X11Atoms& atoms = connection_.atoms();
    return std::any_of(state.begin(), state.end(), [&](std::uint32_t atom) {
        return atom == atoms.netWmStateMaximizedVert || atom == atoms.netWmStateMaximizedHorz;
    });
}

bool X11WindowServer::isMaximized(xcb_window_t window) {
    return isMaximized(
        connection_.property32(window, connection_.atoms().netWmState, XCB_ATOM_ATOM, 64));
}

void X11WindowServer::unmaximize(xcb_window_t window) {
    // A maximized window ignores move requests, and its decorations change when it is
    // restored: wait (briefly) until the window manager has restored it.
    const X11Atoms& atoms = connection_.atoms();
    const auto extents = [&] {
        return connection_.property32(window, atoms.netFrameExtents, XCB_ATOM_CARDINAL, 4);
    };
    const std::vector<std::uint32_t> maximizedExtents = extents();
    connection_.sendRootMessage(window, atoms.netWmState, netWmStateRemove,
                                atoms.netWmStateMaximizedVert, atoms.netWmStateMaximizedHorz,
                                sourcePager);
    auto deadline = std::chrono::steady_clock::now() + unmaximizeTimeout;
    while (isMaximized(window) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // The placement sends the client's size, the outer size less the extents: placing with
    // the maximized window's thinner extents would leave the frame too large.
    deadline = std::chrono::steady_clock::now() + restoredExtentsTimeout;
    while (extents() == maximizedExtents && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

WindowErrorCode X11WindowServer::place(xcb_window_t window, std::optional<DevicePoint> position,
                                       std::optional<std::pair<std::int32_t, std::int32_t>> size) {
    if (!connection_.isConnected()) return XCB_WINDOW;
    // The window's attributes (is it still there?) and state (is it maximized?) are asked for
    // together with its geometry: one round trip for the usual window.
    auto attributesCookie = xcb_get_window_attributes(connection_.get(), window);
    auto stateCookie =
        connection_.requestProperty(window, connection_.atoms().netWmState, XCB_ATOM_ATOM, 64);
    X11WindowGeometry::Result read = geometry_.read(window);
    auto attributes = connection_.reply(xcb_get_window_attributes_reply, attributesCookie);
    auto state = connection_.reply(xcb_get_property_reply, stateCookie);
    if (!attributes) return attributes.errorCode ? attributes.errorCode : XCB_WINDOW;
    if (isMaximized(XcbConnection::values32(state.reply.get()))) {
        unmaximize(window);
        read = geometry_.read(window);
    }
    if (!read.geometry) return read.errorCode ? read.errorCode : XCB_WINDOW;
    const X11WindowGeometry::Geometry& now = read.geometry.value();

    // While the user drags the window, the window manager keeps the geometry the drag began
    // with and may put it back at the next motion. End its move, place the window, and start
    // the move again at the pointer, so the user goes on dragging the placed window.
    const std::optional<X11Pointer::State> pointer = pointer_.query();
    const bool dragging = size && pointer && (pointer->mask & XCB_BUTTON_MASK_1) &&
                          now.outer.contains(pointer->position.x, pointer->position.y);
    if (dragging && !position) position = DevicePoint{now.outer.x, now.outer.y};

    const X11Atoms& atoms = connection_.atoms();
    std::uint32_t values[4] = {0, 0, 0, 0};
    if (position) {
        // The window manager places its frame, which includes any client-side shadow.
        values[0] = static_cast<std::uint32_t>(position->x - now.shadow.left);
        values[1] = static_cast<std::uint32_t>(position->y - now.shadow.top);
    }
    if (size) {
        values[2] =
            static_cast<std::uint32_t>(X11WindowGeometry::clientWidth(size->first, now.extents));
        values[3] =
            static_cast<std::uint32_t>(X11WindowGeometry::clientHeight(size->second, now.extents));
    }
    if (dragging) {
        connection_.sendRootMessage(window, atoms.netWmMoveresize, 0, 0, moveresizeCancel, 1,
                                    sourcePager);
    }
    connection_.sendRootMessage(window, atoms.netMoveresizeWindow,
                                moveResizeFlags(position.has_value(), size.has_value()), values[0],
                                values[1], values[2], values[3]);
    if (dragging) {
        connection_.sendRootMessage(
            window, atoms.netWmMoveresize, static_cast<std::uint32_t>(pointer->position.x),
            static_cast<std::uint32_t>(pointer->position.y), moveresizeMove, 1, sourcePager);
    }
    return 0;
}

}  // namespace zelvaro
