#pragma once

#include <memory>

#include "platform/PlatformWindow.h"
#include "platform/WindowContent.h"
#include "platform/WindowSettings.h"

namespace zelvaro {

// Makes Zelvaro's own windows. Created windows start hidden and own their content, which may
// be empty.
class Windowing {
  public:
    virtual ~Windowing() = default;
    virtual std::unique_ptr<PlatformWindow> createWindow(
        const WindowSettings& settings, std::unique_ptr<WindowContent> content) = 0;
};

}  // namespace zelvaro
