/*
 * Makes and drives a second X window under the root, with its owner's visual and depth, that lets
 * clicks through and shows a server-side picture inside a shape. The constructor asks the server
 * about the owner and makes no window when an answer is missing; the calls that move, shape, stack
 * or map it then do nothing. Geometry and shape are remembered, so that a repeated value sends no
 * request. Each of these calls flushes what it sends, as xcb would otherwise keep the requests in
 * its buffer.
 */
#include "platform/x11/X11CompanionWindow.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>

#include "platform/x11/X11OwnWindows.h"
#include "platform/x11/X11WindowBackground.h"
#include "platform/x11/XcbReply.h"

namespace zelvaro {

namespace {

// Reads the setup data that the connection already holds, so it costs no round trip. Null when no
// screen has this root.
const xcb_screen_t* screenOf(xcb_connection_t* c, xcb_window_t root) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        if (it.data->root == root) return it.data;
    }
    return nullptr;
}

// Empty boxes are dropped. With none left the window gets an empty bounding shape and shows
// nothing, which is not the same as having no shape set. Positions and sizes must fit the 16-bit
// fields of the request.
void setBoundingShape(xcb_connection_t* c, xcb_window_t window,
                      const std::vector<X11CompanionWindow::Box>& boxes) {
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(boxes.size());
    for (const auto& b : boxes) {
        if (b.width <= 0 || b.height <= 0) continue;
        rectangles.push_back({static_cast<std::int16_t>(b.x), static_cast<std::int16_t>(b.y),
                              static_cast<std::uint16_t>(b.width),
                              static_cast<std::uint16_t>(b.height)});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         window, 0, 0, static_cast<std::uint32_t>(rectangles.size()),
                         rectangles.data());
}

}  // namespace

X11CompanionWindow::X11CompanionWindow(xcb_connection_t* connection, std::uint32_t owner)
    : connection_(connection), owner_(owner) {
    if (!connection_ || !owner_) return;
    // Both asked at once: one round trip.
    const auto attributesCookie = xcb_get_window_attributes(connection_, owner_);
    const auto geometryCookie = xcb_get_geometry(connection_, owner_);
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection_, attributesCookie, nullptr));
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, geometryCookie, nullptr));
    if (!attributes || !geometry) return;
    const xcb_screen_t* screen = screenOf(connection_, geometry->root);
    if (!screen) return;

    window_ = xcb_generate_id(connection_);
    // Values in the order of their bits: no background until a picture is shown, a border
    // pixel and a colormap as a visual other than the root's needs them, and no window
    // manager.
    std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT;
    std::vector<std::uint32_t> values{XCB_BACK_PIXMAP_NONE, 0, 1};
    if (attributes->visual != screen->root_visual) {
        colormap_ = xcb_generate_id(connection_);
        xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap_, geometry->root,
                            attributes->visual);
        // The colormap's bit is higher than the three above, so its value belongs at the end of
        // the list.
        mask |= XCB_CW_COLORMAP;
        values.push_back(colormap_);
    }
    // X refuses a window of zero size, so it starts as 1 by 1 until setGeometry gives it a real
    // one.
    xcb_create_window(connection_, geometry->depth, window_, geometry->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, attributes->visual, mask, values.data());
    X11OwnWindows::clearInputShape(connection_, window_);
    // Sends the remembered shape at once, so that setShape compares new boxes with what the server
    // really has.
    setBoundingShape(connection_, window_, shape_);
    background_ = std::make_unique<X11WindowBackground>(connection_, window_, geometry->depth);
}

X11CompanionWindow::~X11CompanionWindow() {
    if (!window_) return;
    // The background goes while its window still exists, and the colormap only after the window
    // that uses it.
    background_.reset();
    xcb_destroy_window(connection_, window_);
    if (colormap_) xcb_free_colormap(connection_, colormap_);
    xcb_flush(connection_);
}

bool X11CompanionWindow::usable() const { return window_ && background_ && background_->usable(); }

void X11CompanionWindow::setGeometry(int x, int y, int width, int height) {
    if (!usable()) return;
    // The sizes are raised to 1 before the comparison, as the server refuses 0; a width of 0 after
    // one of 1 therefore sends nothing.
    const Box wanted{x, y, std::max(width, 1), std::max(height, 1)};
    if (wanted == geometry_) return;
    geometry_ = wanted;
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(wanted.x), static_cast<std::uint32_t>(wanted.y),
        static_cast<std::uint32_t>(wanted.width), static_cast<std::uint32_t>(wanted.height)};
    xcb_configure_window(connection_, window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection_);
}

void X11CompanionWindow::setShape(const std::vector<Box>& boxes) {
    if (!usable() || boxes == shape_) return;
    shape_ = boxes;
    setBoundingShape(connection_, window_, shape_);
    xcb_flush(connection_);
}

void X11CompanionWindow::map() {
    if (!usable()) return;
    // Stacked before it is mapped, so that it does not first appear elsewhere in the stack.
    X11OwnWindows::stackAbove(connection_, window_, owner_);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
}

void X11CompanionWindow::unmap() {
    if (!usable()) return;
    xcb_unmap_window(connection_, window_);
    xcb_flush(connection_);
}

void X11CompanionWindow::stackAboveOwner() {
    if (!usable()) return;
    X11OwnWindows::stackAbove(connection_, window_, owner_);
    xcb_flush(connection_);
}

// The caller gets the former background and owns it from then on. Passing null leaves the
// companion unusable until another background is swapped in.
std::unique_ptr<X11WindowBackground> X11CompanionWindow::swapBackground(
    std::unique_ptr<X11WindowBackground> next) {
    std::swap(background_, next);
    return next;
}

// Forgets the ids without destroying what they name: with window_ at 0 the destructor returns at
// once and usable() is false. The background has to be told before the reset, which runs its
// destructor.
void X11CompanionWindow::abandon() {
    if (background_) background_->abandon();
    background_.reset();
    window_ = 0;
    colormap_ = 0;
}

}  // namespace zelvaro
