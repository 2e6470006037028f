/*
 * Computes a window's visible rectangle from five server replies. request() sends the questions,
 * collect() turns the answers into a Geometry, and read() does both in a row. The static functions
 * are the plain arithmetic between client, extents and frame. Each Pending is to be collected
 * once, since xcb hands out a reply once.
 */
#include "platform/x11/X11WindowGeometry.h"

#include <algorithm>

#include "platform/x11/XcbConnection.h"

namespace zelvaro {

namespace {
// A missing or short property counts as zeros. The values become signed here because the
// differences taken from them may be negative.
std::int32_t at(const std::vector<std::uint32_t>& values, std::size_t index) {
    return index < values.size() ? static_cast<std::int32_t>(values[index]) : 0;
}
}  // namespace

// The result is negative where shadows outweigh decorations: no frame extents and shadows of 26,
// 26, 23, 29 give -26, -26, -23, -29.
FrameExtents X11WindowGeometry::combine(const std::vector<std::uint32_t>& frameExtents,
                                        const std::vector<std::uint32_t>& gtkExtents) {
    // Both properties list left, right, top, bottom.
    return {at(frameExtents, 0) - at(gtkExtents, 0), at(frameExtents, 1) - at(gtkExtents, 1),
            at(frameExtents, 2) - at(gtkExtents, 2), at(frameExtents, 3) - at(gtkExtents, 3)};
}

// Negative extents shrink the rectangle: with those of -26, -26, -23, -29, a client of 852x652 at
// (74, 77) gives 800x600 at (100, 100).
DeviceRect X11WindowGeometry::outerFrame(const DeviceRect& client, const FrameExtents& extents) {
    return {client.x - extents.left, client.y - extents.top,
            client.width + extents.left + extents.right,
            client.height + extents.top + extents.bottom};
}

// Undoes outerFrame(): a client of 800x600 at (100, 100) in a frame of 804x632 at (98, 70) gives
// left 2, right 2, top 30, bottom 2.
FrameExtents X11WindowGeometry::measured(const DeviceRect& client, const DeviceRect& frame) {
    return {client.x - frame.x, (frame.x + frame.width) - (client.x + client.width),
            client.y - frame.y, (frame.y + frame.height) - (client.y + client.height)};
}

std::optional<DeviceRect> X11WindowGeometry::frameOf(xcb_window_t parent) const {
    // Frames are a few windows deep at most; the bound only guards against a broken tree.
    xcb_window_t frame = parent;
    for (int depth = 0; depth < 16; ++depth) {
        auto tree =
            connection_.reply(xcb_query_tree_reply, xcb_query_tree(connection_.get(), frame));
        if (!tree) return std::nullopt;
        // The frame is the window whose parent is the root, so the step up is not taken then.
        if (tree->parent == connection_.root() || tree->parent == XCB_WINDOW_NONE) break;
        frame = tree->parent;
    }
    auto geometry =
        connection_.reply(xcb_get_geometry_reply, xcb_get_geometry(connection_.get(), frame));
    if (!geometry) return std::nullopt;
    // X gives the position of the border's outer corner but a size without the border, which is
    // added on both sides.
    const std::int32_t border = 2 * geometry->border_width;
    return DeviceRect{geometry->x, geometry->y, geometry->width + border,
                      geometry->height + border};
}

// Undoes the widening in outerFrame(): 804 less 2 and 2 is 800. The floor of 1 matters because X
// refuses windows of size 0.
std::int32_t X11WindowGeometry::clientWidth(std::int32_t outerWidth, const FrameExtents& extents) {
    return std::max(1, outerWidth - extents.left - extents.right);
}

std::int32_t X11WindowGeometry::clientHeight(std::int32_t outerHeight,
                                             const FrameExtents& extents) {
    return std::max(1, outerHeight - extents.top - extents.bottom);
}

X11WindowGeometry::Result X11WindowGeometry::read(xcb_window_t client) const {
    if (!connection_.isConnected()) return {std::nullopt, 0};
    return collect(request(client));
}

X11WindowGeometry::Pending X11WindowGeometry::request(xcb_window_t client) const {
    Pending pending;
    pending.client = client;
    if (!connection_.isConnected()) return pending;
    xcb_connection_t* c = connection_.get();
    const X11Atoms& atoms = connection_.atoms();
    // One round trip: all five requests go out before any reply is read.
    pending.geometry = xcb_get_geometry(c, client);
    pending.tree = xcb_query_tree(c, client);
    // Geometry positions are relative to the parent, which may be a frame; translating the
    // client's (0, 0) gives its interior's place on the root.
    pending.translate = xcb_translate_coordinates(c, client, connection_.root(), 0, 0);
    pending.frameExtents =
        connection_.requestProperty(client, atoms.netFrameExtents, XCB_ATOM_CARDINAL, 4);
    pending.gtkExtents =
        connection_.requestProperty(client, atoms.gtkFrameExtents, XCB_ATOM_CARDINAL, 4);
    return pending;
}

X11WindowGeometry::Result X11WindowGeometry::collect(const Pending& pending) const {
    if (!connection_.isConnected()) return {std::nullopt, 0};
    // Every reply is fetched before any is judged, so an early return leaves none queued in the
    // connection.
    auto geometry = connection_.reply(xcb_get_geometry_reply, pending.geometry);
    auto translated = connection_.reply(xcb_translate_coordinates_reply, pending.translate);
    auto frame = connection_.reply(xcb_get_property_reply, pending.frameExtents);
    auto gtk = connection_.reply(xcb_get_property_reply, pending.gtkExtents);
    auto tree = connection_.reply(xcb_query_tree_reply, pending.tree);
    if (!translated) return {std::nullopt, translated.errorCode};
    if (!geometry) return {std::nullopt, geometry.errorCode};
    Geometry result;
    result.client = {translated->dst_x, translated->dst_y, geometry->width, geometry->height};
    result.borderWidth = geometry->border_width;
    // A failed tree query counts as not reparented, which also keeps the dereference of `tree`
    // below valid.
    result.reparented =
        tree && tree->parent != connection_.root() && tree->parent != XCB_WINDOW_NONE;
    const std::vector<std::uint32_t> gtkValues = XcbConnection::values32(gtk.reply.get());
    const std::vector<std::uint32_t> frameValues = XcbConnection::values32(frame.reply.get());
    result.shadow = combine(gtkValues, {});
    result.extents = combine(frameValues, gtkValues);
    // Published extents win; measuring costs further round trips and needs a frame to measure.
    if (frameValues.size() < 4 && result.reparented) {
        if (const std::optional<DeviceRect> outer = frameOf(tree->parent)) {
            const FrameExtents decorations = measured(result.client, *outer);
            // The measured decorations still lack the shadow correction that combine() makes for
            // published ones.
            result.extents = {
                decorations.left - result.shadow.left, decorations.right - result.shadow.right,
                decorations.top - result.shadow.top, decorations.bottom - result.shadow.bottom};
        }
    }
    result.outer = outerFrame(result.client, result.extents);
    return {result, 0};
}

}  // namespace zelvaro
