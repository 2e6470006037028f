#pragma once

#include <cstdint>
#include <optional>

#include "platform/Frame.h"
#include "platform/WindowElement.h"

namespace zelvaro {

// Error code of a window request; 0 is success. On X11 it is the X error code.
using WindowErrorCode = std::int32_t;

struct WindowNumberResult {
    std::optional<WindowNumber> number;
    WindowErrorCode errorCode = 0;
};

struct WindowBoundsResult {
    enum class Status { ok, noWindowInfo, noBounds };
    Status status = Status::ok;
    // Outer frame in accessibility coordinates (origin top-left of the primary screen, y down).
    Frame bounds;
};

struct SetFrameResult {
    WindowErrorCode positionError = 0;
    WindowErrorCode sizeError = 0;
};

// Reading and changing other applications' windows.
class WindowServer {
  public:
    virtual ~WindowServer() = default;
    virtual WindowNumberResult windowNumber(WindowElement element) = 0;
    virtual WindowBoundsResult windowBounds(WindowNumber number) = 0;
    // Places the window's outer frame at `position` (accessibility coordinates) with `size`:
    // position first, then size; one request where the platform can.
    virtual SetFrameResult setFrame(WindowElement element, Point position, Size size) = 0;
    virtual WindowErrorCode setSize(WindowElement element, Size size) = 0;
};

}  // namespace zelvaro
