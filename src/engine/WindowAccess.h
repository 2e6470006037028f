#pragma once

#include <optional>
#include <string>

#include "platform/WindowServer.h"

namespace zelvaro {

// Reads and changes other applications' windows. Every failure is printed as one line and
// swallowed; callers go on with what they got.
class WindowAccess {
  public:
    explicit WindowAccess(WindowServer& server);

    // The window's number: the window itself while it exists.
    std::optional<ClientWindow> getWindowID(ClientWindow window) const;
    // The window's outer frame.
    std::optional<WindowRect> getWindowBounds(ClientWindow window) const;
    // Position first, then size; a refused position does not stop the size.
    void setWindowFrame(ClientWindow window, const WindowRect& frame) const;
    void setWindowSize(ClientWindow window, Size size) const;
    // Its application's name; empty where unknown.
    std::string applicationName(ClientWindow window) const;

  private:
    WindowServer& server_;
};

}  // namespace zelvaro
