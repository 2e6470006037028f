#include "platform/x11/X11WindowBackground.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>

#include "platform/x11/XcbReply.h"

namespace zelvaro {

namespace {

// Whether the server stores pixels of `depth` as 32-bit words in the client's byte order, so
// that a client image can be sent as it is.
bool wordsAsTheClientHasThem(const xcb_setup_t* setup, int depth) {
    const bool clientLittle = std::endian::native == std::endian::little;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != clientLittle) return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth) return it.data->bits_per_pixel == 32;
    }
    return false;
}

// `depth` where client images can be sent as they are, else 0.
int usableDepth(xcb_connection_t* connection, int depth) {
    if (depth != 24 && depth != 32) return 0;
    return wordsAsTheClientHasThem(xcb_get_setup(connection), depth) ? depth : 0;
}

}  // namespace

X11WindowBackground::X11WindowBackground(xcb_connection_t* connection, std::uint32_t window)
    : connection_(connection), window_(window) {
    if (!connection_ || !window_) return;
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr));
    if (geometry) depth_ = usableDepth(connection_, geometry->depth);
}

X11WindowBackground::X11WindowBackground(xcb_connection_t* connection, std::uint32_t window,
                                         int depth)
    : connection_(connection), window_(window) {
    if (connection_ && window_) depth_ = usableDepth(connection_, depth);
}

X11WindowBackground::~X11WindowBackground() { clear(); }

void X11WindowBackground::upload(int slot, int width, int height, int bytesPerLine,
                                 const unsigned char* pixels) {
    if (!usable() || slot < 0 || slot >= slotCount || width <= 0 || height <= 0) return;
    if (pixmaps_[slot]) xcb_free_pixmap(connection_, pixmaps_[slot]);
    const std::uint32_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, static_cast<std::uint8_t>(depth_), pixmap, window_,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    pixmaps_[slot] = pixmap;
    const std::uint32_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
    // Bands of rows that each fit in one request (its length is counted in 4-byte units).
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t maximum = std::size_t{xcb_get_maximum_request_length(connection_)} * 4;
    const int rowsPerBand =
        std::max(1, static_cast<int>(std::min<std::size_t>(maximum - 64, 4u << 20) / rowBytes));
    for (int top = 0; top < height; top += rowsPerBand) {
        const int rows = std::min(rowsPerBand, height - top);
        const unsigned char* band = pixels + static_cast<std::size_t>(top) * bytesPerLine;
        if (static_cast<std::size_t>(bytesPerLine) == rowBytes) {
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows), 0,
                          static_cast<std::int16_t>(top), 0, static_cast<std::uint8_t>(depth_),
                          static_cast<std::uint32_t>(rowBytes * rows), band);
        } else {
            for (int row = 0; row < rows; ++row) {
                xcb_put_image(
                    connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                    static_cast<std::uint16_t>(width), 1, 0, static_cast<std::int16_t>(top + row),
                    0, static_cast<std::uint8_t>(depth_), static_cast<std::uint32_t>(rowBytes),
                    band + static_cast<std::size_t>(row) * bytesPerLine);
            }
        }
    }
    xcb_free_gc(connection_, gc);
}

void X11WindowBackground::show(int slot) {
    if (!usable() || slot < 0 || slot >= slotCount || !pixmaps_[slot]) return;
    const std::uint32_t values[] = {pixmaps_[slot]};
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXMAP, values);
    // Unchecked; a window that is not mapped ignores the clear and paints the background
    // when it is. Flushed here: the change often comes from an event read on another
    // connection, and the toolkit flushes its own only when it next handles an event.
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    xcb_flush(connection_);
}

void X11WindowBackground::clear() {
    for (auto& pixmap : pixmaps_) {
        if (pixmap && connection_) xcb_free_pixmap(connection_, pixmap);
        pixmap = 0;
    }
}

}  // namespace zelvaro
