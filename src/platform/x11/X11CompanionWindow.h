#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace zelvaro {

class X11WindowBackground;

// A small window that shows part of one of Zelvaro's own windows (its owner) directly above
// it, so that the owner can keep a simple shape. The server clips every rectangle it fills
// against every rectangle of a window's clip list, so painting a shaped window costs the
// square of its shape's rectangles: a circle alone is hundreds of one-row bands, which cost
// more in the owner's shape than in a window of their own.
//
// The companion has the owner's visual and depth, is override-redirect and click-through,
// and shows its own pictures kept on the server; it is made unmapped, at 1x1 with nothing
// of it showing. Owns the window and its pictures.
class X11CompanionWindow {
  public:
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Box&) const = default;
    };

    // On the owner's screen, with one round trip for the owner's visual and depth. When the
    // owner is gone or its pixels cannot be sent as they are, `usable()` is false and nothing
    // is sent afterwards.
    X11CompanionWindow(xcb_connection_t* connection, std::uint32_t owner);
    ~X11CompanionWindow();
    X11CompanionWindow(const X11CompanionWindow&) = delete;
    X11CompanionWindow& operator=(const X11CompanionWindow&) = delete;

    bool usable() const;
    std::uint32_t window() const { return window_; }
    std::uint32_t owner() const { return owner_; }
    // Its pictures; upload and show them as for any window. Only while usable.
    X11WindowBackground& background() { return *background_; }
    // Makes `next` (pictures made for this window) its pictures and gives back the ones it
    // had, so that the owner can keep pictures of several sizes. Only while usable.
    std::unique_ptr<X11WindowBackground> swapBackground(std::unique_ptr<X11WindowBackground> next);

    // Root coordinates in device pixels; sent only when changed. At least 1x1, as X wants:
    // give an empty shape for a window that should show nothing.
    void setGeometry(int x, int y, int width, int height);
    // The bounding shape, in the window's own coordinates; sent only when changed.
    void setShape(const std::vector<Box>& boxes);
    // Mapped directly above the owner, or unmapped; flushed, no round trip.
    void map();
    void unmap();
    // Back directly above the owner once the owner was raised; flushed.
    void stackAboveOwner();
    // Forgets the window and its pictures without a request, for a connection that has
    // already closed (its server destroyed them with it).
    void abandon();

  private:
    xcb_connection_t* connection_;
    std::uint32_t owner_;
    std::uint32_t window_ = 0;
    std::uint32_t colormap_ = 0;
    std::unique_ptr<X11WindowBackground> background_;
    Box geometry_{0, 0, 1, 1};
    std::vector<Box> shape_;  // empty at first: nothing shows
};

}  // namespace zelvaro
