/*
 * Creates two child windows, keeps them along the owner's top and bottom edges, and switches their
 * pictures together. The constructor either ends with both windows and usable pictures or with
 * window ids of zero, which usable() reports and the destructor takes as nothing to destroy.
 * place() sets the row count, and show() does nothing while that count is zero, so place() comes
 * first.
 */
#include "platform/x11/X11EdgeWindows.h"

#include <xcb/xcb.h>

#include <utility>

#include "platform/x11/X11WindowBackground.h"

namespace zelvaro {

namespace {

std::uint32_t makeChild(xcb_connection_t* c, std::uint32_t owner, int depth) {
    const std::uint32_t window = xcb_generate_id(c);
    // No background until a picture is shown: the owner's picture is not painted over first.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE};
    // Class and depth are given, but the visual is copied from the owner, so `depth` must be the
    // owner's own or the server refuses the window.
    xcb_create_window(c, static_cast<std::uint8_t>(depth), window, owner, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP,
                      values);
    return window;
}

}  // namespace

X11EdgeWindows::X11EdgeWindows(xcb_connection_t* connection, std::uint32_t owner, int depth)
    : connection_(connection), owner_(owner), depth_(depth) {
    if (!connection_ || !owner_ || depth_ == 0) return;
    topWindow_ = makeChild(connection_, owner_, depth_);
    bottomWindow_ = makeChild(connection_, owner_, depth_);
    pictures_ = newPictures();
    if (usable()) return;
    pictures_ = {};
    xcb_destroy_window(connection_, topWindow_);
    xcb_destroy_window(connection_, bottomWindow_);
    topWindow_ = bottomWindow_ = 0;
}

X11EdgeWindows::~X11EdgeWindows() {
    if (!topWindow_) return;
    // The pictures go first, while the windows they were made for still exist.
    pictures_ = {};
    xcb_destroy_window(connection_, topWindow_);
    xcb_destroy_window(connection_, bottomWindow_);
    xcb_flush(connection_);
}

bool X11EdgeWindows::usable() const {
    return topWindow_ && pictures_.top && pictures_.top->usable() && pictures_.bottom &&
           pictures_.bottom->usable();
}

X11EdgeWindows::Pictures X11EdgeWindows::newPictures() const {
    return {std::make_unique<X11WindowBackground>(connection_, topWindow_, depth_),
            std::make_unique<X11WindowBackground>(connection_, bottomWindow_, depth_)};
}

X11EdgeWindows::Pictures X11EdgeWindows::swapPictures(Pictures next) {
    // After the swap `next` holds the former pictures, which now belong to the caller.
    std::swap(pictures_, next);
    return next;
}

void X11EdgeWindows::place(int width, int height, int rows) {
    if (!usable()) return;
    // The two strips may meet but not overlap: with a height of 100, 50 rows are kept, while 51
    // would need 102 and become 0, which unmaps both.
    if (rows <= 0 || 2 * rows > height || width <= 0) rows = 0;
    if (width == width_ && height == height_ && rows == rows_) return;
    // Taken before rows_ is overwritten, since a row count above zero is the only record that the
    // windows are mapped.
    const bool wasMapped = rows_ > 0;
    width_ = width;
    height_ = height;
    rows_ = rows;
    if (rows_ == 0) {
        if (wasMapped) {
            xcb_unmap_window(connection_, topWindow_);
            xcb_unmap_window(connection_, bottomWindow_);
        }
        xcb_flush(connection_);
        return;
    }
    const auto configure = [&](std::uint32_t window, int y) {
        const std::uint32_t values[] = {0, static_cast<std::uint32_t>(y),
                                        static_cast<std::uint32_t>(width_),
                                        static_cast<std::uint32_t>(rows_)};
        xcb_configure_window(connection_, window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    };
    configure(topWindow_, 0);
    // With a height of 100 and 20 rows the bottom strip starts at y = 80.
    configure(bottomWindow_, height_ - rows_);
    // Mapped only after they have their place, so they don't appear at 1x1 in the corner first.
    if (!wasMapped) {
        xcb_map_window(connection_, topWindow_);
        xcb_map_window(connection_, bottomWindow_);
    }
    xcb_flush(connection_);
}

void X11EdgeWindows::show(int slot) {
    if (!usable() || rows_ == 0) return;
    pictures_.top->show(slot);
    pictures_.bottom->show(slot);
}

void X11EdgeWindows::abandon() {
    if (pictures_.top) pictures_.top->abandon();
    if (pictures_.bottom) pictures_.bottom->abandon();
    pictures_ = {};
    // With the id at zero the destructor sends nothing on the closed connection.
    topWindow_ = 0;
    bottomWindow_ = 0;
}

}  // namespace zelvaro
