#pragma once

#include <memory>

#include "platform/PlatformWindow.h"
#include "platform/WindowSettings.h"

namespace zelvaro {

// Makes Zelvaro's own windows. Created windows start hidden.
class Windowing {
  public:
    virtual ~Windowing() = default;
    virtual std::unique_ptr<PlatformWindow> createWindow(const WindowSettings& settings) = 0;
};

}  // namespace zelvaro
