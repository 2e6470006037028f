#pragma once

#include <optional>

#include "platform/WindowServer.h"

namespace zelvaro {

// The window that has the keyboard focus, as the window manager announces it.
class ActiveWindowSource {
  public:
    virtual ~ActiveWindowSource() = default;
    // None when no window is active or the window manager does not say.
    virtual std::optional<ClientWindow> activeWindow() = 0;
};

}  // namespace zelvaro
