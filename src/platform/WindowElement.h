#pragma once

#include <cstdint>

namespace zelvaro {

// Window number: the window server's identifier of another application's window.
using WindowNumber = std::uint32_t;

// An opaque handle of another application's window, as window notifications deliver it.
// On X11 it is the client window; the handle may outlive the window.
struct WindowElement {
    std::uint32_t handle = 0;
    bool operator==(const WindowElement&) const = default;
};

}  // namespace zelvaro
