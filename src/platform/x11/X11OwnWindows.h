#pragma once

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace zelvaro {

// The few X11 requests for Zelvaro's own windows that Qt does not make. They go on the
// connection of the toolkit that made the windows (Qt's), so they are ordered with its own
// requests; a null connection does nothing (or answers false).
class X11OwnWindows {
  public:
    // A compositing manager owns _NET_WM_CM_S0: translucent windows blend with what is below.
    static bool compositorRunning(xcb_connection_t* connection);
    // Clicks pass through the window to whatever lies beneath it.
    static void clearInputShape(xcb_connection_t* connection, std::uint32_t window);
    // A rectangle of a window, in its pixels.
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // Clicks reach the window only within `boxes`; none: everywhere again.
    static void setInputShape(xcb_connection_t* connection, std::uint32_t window,
                              const std::vector<Box>& boxes);
    // The window shows (and takes clicks) only within `boxes`; none: all of it again.
    static void setBoundingShape(xcb_connection_t* connection, std::uint32_t window,
                                 const std::vector<Box>& boxes);
    // Maps or unmaps the window and flushes, with no round trip. A `companion` (0 for none)
    // is mapped just before the window, directly above it, and unmapped just before it: the
    // two appear and go together.
    static void map(xcb_connection_t* connection, std::uint32_t window,
                    std::uint32_t companion = 0);
    static void unmap(xcb_connection_t* connection, std::uint32_t window,
                      std::uint32_t companion = 0);
    // Restacks `window` directly above its sibling `below`; not flushed.
    static void stackAbove(xcb_connection_t* connection, std::uint32_t window, std::uint32_t below);
};

}  // namespace zelvaro
