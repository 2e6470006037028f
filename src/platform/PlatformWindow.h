#pragma once

#include "platform/Geometry.h"

namespace zelvaro {

// One of Zelvaro's own windows. Frames are global coordinates.
class PlatformWindow {
  public:
    virtual ~PlatformWindow() = default;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual void setFrame(const Frame& frame) = 0;
    virtual Frame frame() const = 0;
    virtual void setLevel(int level) = 0;
    virtual int level() const = 0;
    virtual bool isVisible() const = 0;
    // Centres the window on the screen under the pointer (or the primary screen).
    virtual void center() = 0;
    // Keeps this window stacked above `parent` while both are shown.
    virtual void attachAbove(PlatformWindow& parent) = 0;
    // Closes for good; later calls do nothing.
    virtual void close() = 0;
};

}  // namespace zelvaro
