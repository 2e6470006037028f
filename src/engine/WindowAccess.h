#pragma once

#include <optional>

#include "platform/Frame.h"
#include "platform/WindowElement.h"
#include "platform/WindowServer.h"

namespace zelvaro {

// Reads and changes other applications' windows. Every failure is printed as one line and
// swallowed; callers go on with what they got.
class WindowAccess {
  public:
    explicit WindowAccess(WindowServer& server);

    std::optional<WindowNumber> getWindowID(WindowElement element) const;
    // The window's outer frame in accessibility coordinates (origin top-left, y down).
    std::optional<Frame> getWindowBounds(WindowNumber number) const;
    // Position first, then size; a refused position does not stop the size.
    void setWindowFrame(WindowElement element, Point position, Size size) const;
    void setWindowSize(WindowElement element, Size size) const;

  private:
    WindowServer& server_;
};

}  // namespace zelvaro
