#pragma once

#include <functional>

#include "platform/PointerSource.h"

namespace zelvaro {

using MonitorHandle = int;

// Input events anywhere on the desktop, also while another program holds a grab.
class GlobalEventMonitors {
  public:
    virtual ~GlobalEventMonitors() = default;
    virtual MonitorHandle addMouseUpMonitor(std::function<void()> onMouseUp) = 0;
    virtual MonitorHandle addModifierFlagsMonitor(
        std::function<void(ModifierFlags)> onFlagsChanged) = 0;
    virtual void removeMonitor(MonitorHandle handle) = 0;
};

}  // namespace zelvaro
