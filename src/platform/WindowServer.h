#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Geometry.h"

namespace zelvaro {

// Another application's window: the XID of its client window (the one that carries
// WM_STATE), as window notifications deliver it. It may outlive the window; the window
// number (WindowServer::windowNumber) tells whether the window is still there.
struct ClientWindow {
    std::uint32_t xid = 0;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads a defaulted <=>.
    auto operator<=>(const ClientWindow&) const = default;
};

// Error code of a window request; 0 is success. On X11 it is the X error code.
using WindowErrorCode = std::int32_t;

struct WindowNumberResult {
    std::optional<ClientWindow> number;
    WindowErrorCode errorCode = 0;
};

struct WindowBoundsResult {
    enum class Status { ok, noWindowInfo };
    Status status = Status::ok;
    WindowRect bounds;  // the outer frame
};

struct SetFrameResult {
    WindowErrorCode positionError = 0;
    WindowErrorCode sizeError = 0;
};

// Reading and changing other applications' windows.
class WindowServer {
  public:
    virtual ~WindowServer() = default;
    // The window itself when it still exists, else the error code.
    virtual WindowNumberResult windowNumber(ClientWindow window) = 0;
    virtual WindowBoundsResult windowBounds(ClientWindow window) = 0;
    // Places the window's outer frame: position first, then size; one request where the
    // platform can.
    virtual SetFrameResult setFrame(ClientWindow window, const WindowRect& frame) = 0;
    virtual WindowErrorCode setSize(ClientWindow window, Size size) = 0;
    // The name of the window's application, as the excluded applications list it: the class
    // of WM_CLASS on X11, the app id or WM class the compositor reports elsewhere; empty
    // where the backend does not know it.
    virtual std::string applicationName(ClientWindow /*window*/) { return {}; }
};

}  // namespace zelvaro
