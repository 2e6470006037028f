#pragma once

#include <cstdint>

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
    // Maps or unmaps the window and flushes, with no round trip.
    static void map(xcb_connection_t* connection, std::uint32_t window);
    static void unmap(xcb_connection_t* connection, std::uint32_t window);
};

}  // namespace zelvaro
