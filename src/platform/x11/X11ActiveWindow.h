#pragma once

#include "platform/ActiveWindowSource.h"

namespace zelvaro {

class XcbConnection;

// _NET_ACTIVE_WINDOW of the root window, taken to the client window that carries WM_STATE:
// a window manager may name the client itself or, less strictly, its frame.
class X11ActiveWindow : public ActiveWindowSource {
  public:
    explicit X11ActiveWindow(XcbConnection& connection) : connection_(connection) {}
    std::optional<ClientWindow> activeWindow() override;
    // Its _NET_WM_PID is this process's.
    bool isOwnWindow(ClientWindow window) override;

  private:
    bool hasWmState(std::uint32_t window);
    // The first window at or below `window` (down to `depth` levels) that carries WM_STATE.
    std::optional<std::uint32_t> clientAtOrBelow(std::uint32_t window, int depth);

    XcbConnection& connection_;
};

}  // namespace zelvaro
