#include "platform/x11/X11WindowGeometry.h"

#include <algorithm>

#include "platform/x11/XcbConnection.h"

namespace zelvaro {

namespace {
std::int32_t at(const std::vector<std::uint32_t>& values, std::size_t index) {
    return index < values.size() ? static_cast<std::int32_t>(values[index]) : 0;
}
}  // namespace

FrameExtents X11WindowGeometry::combine(const std::vector<std::uint32_t>& frameExtents,
                                        const std::vector<std::uint32_t>& gtkExtents) {
    // Both properties list left, right, top, bottom.
    return {at(frameExtents, 0) - at(gtkExtents, 0), at(frameExtents, 1) - at(gtkExtents, 1),
            at(frameExtents, 2) - at(gtkExtents, 2), at(frameExtents, 3) - at(gtkExtents, 3)};
}

DeviceRect X11WindowGeometry::outerFrame(const DeviceRect& client, const FrameExtents& extents) {
    return {client.x - extents.left, client.y - extents.top,
            client.width + extents.left + extents.right,
            client.height + extents.top + extents.bottom};
}

std::int32_t X11WindowGeometry::clientWidth(std::int32_t outerWidth, const FrameExtents& extents) {
    return std::max(1, outerWidth - extents.left - extents.right);
}

std::int32_t X11WindowGeometry::clientHeight(std::int32_t outerHeight,
                                             const FrameExtents& extents) {
    return std::max(1, outerHeight - extents.top - extents.bottom);
}

X11WindowGeometry::Result X11WindowGeometry::read(xcb_window_t client) const {
    if (!connection_.isConnected()) return {std::nullopt, 0};
    xcb_connection_t* c = connection_.get();
    const X11Atoms& atoms = connection_.atoms();
    // One round trip: all four requests go out before any reply is read.
    auto geometryCookie = xcb_get_geometry(c, client);
    auto translateCookie = xcb_translate_coordinates(c, client, connection_.root(), 0, 0);
    auto frameCookie =
        connection_.requestProperty(client, atoms.netFrameExtents, XCB_ATOM_CARDINAL, 4);
    auto gtkCookie =
        connection_.requestProperty(client, atoms.gtkFrameExtents, XCB_ATOM_CARDINAL, 4);
    auto geometry = connection_.reply(xcb_get_geometry_reply, geometryCookie);
    auto translated = connection_.reply(xcb_translate_coordinates_reply, translateCookie);
    auto frame = connection_.reply(xcb_get_property_reply, frameCookie);
    auto gtk = connection_.reply(xcb_get_property_reply, gtkCookie);
    if (!translated) return {std::nullopt, translated.errorCode};
    if (!geometry) return {std::nullopt, geometry.errorCode};
    Geometry result;
    result.client = {translated->dst_x, translated->dst_y, geometry->width, geometry->height};
    const std::vector<std::uint32_t> gtkValues = XcbConnection::values32(gtk.reply.get());
    result.extents = combine(XcbConnection::values32(frame.reply.get()), gtkValues);
    result.shadow = combine(gtkValues, {});
    result.outer = outerFrame(result.client, result.extents);
    return {result, 0};
}

}  // namespace zelvaro
