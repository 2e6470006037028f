#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace zelvaro {

// Holds back the unmaps of Zelvaro's own windows while a placement's request is on its way
// to the window manager. Hiding the overlay's two dozen windows exposes what lies below, and
// the server spends milliseconds painting it and the window manager redrawing its frames,
// ahead of the move the user is waiting for: the snapped window lands first, and the overlay
// goes once its configure has been read, or after a frame at the latest (a window placed
// where it already was is configured never).
class X11UnmapHold {
  public:
    static constexpr std::chrono::milliseconds longest{16};

    X11UnmapHold();
    ~X11UnmapHold();
    X11UnmapHold(const X11UnmapHold&) = delete;
    X11UnmapHold& operator=(const X11UnmapHold&) = delete;

    // A placement of `client` was sent.
    void placementSent(xcb_window_t client);
    // A configure of `client` or of its frame was read.
    void configured(xcb_window_t client);
    // Unmaps `window` and its `companion` (0 for none) on `connection` (the connection that
    // made them), at once unless a placement is on its way.
    void unmap(xcb_connection_t* connection, std::uint32_t window, std::uint32_t companion);
    // The window is mapped again: its unmap, if held, is dropped.
    void cancel(std::uint32_t window);
    bool isHolding() const { return awaited_.has_value(); }

  private:
    void release();

    struct Held {
        xcb_connection_t* connection = nullptr;
        std::uint32_t window = 0;
        std::uint32_t companion = 0;
    };
    std::optional<xcb_window_t> awaited_;
    std::vector<Held> held_;
    std::unique_ptr<QTimer> deadline_;
};

}  // namespace zelvaro
