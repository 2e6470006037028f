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
    // The window is one of Zelvaro's own, which it never moves (the panel, without a tray
    // host, is an ordinary managed window that can be active).
    virtual bool isOwnWindow(ClientWindow window) = 0;
};

}  // namespace zelvaro
