#pragma once

#include <functional>
#include <map>

#include "platform/GlobalEventMonitors.h"

namespace zelvaro {

// The end of a move grab as the mouse-up, and the modifier changes the extension reads
// during a grab. The shell reports neither outside a grab: nothing wakes up when idle.
class GnomeEventMonitors : public GlobalEventMonitors {
  public:
    MonitorHandle addMouseUpMonitor(std::function<void()> onMouseUp) override;
    MonitorHandle addModifierFlagsMonitor(
        std::function<void(ModifierFlags)> onFlagsChanged) override;
    void removeMonitor(MonitorHandle handle) override;

    void mouseUp();
    void modifiersChanged(ModifierFlags flags);

  private:
    MonitorHandle next_ = 1;
    std::map<MonitorHandle, std::function<void()>> mouseUp_;
    std::map<MonitorHandle, std::function<void(ModifierFlags)>> modifiers_;
};

}  // namespace zelvaro
