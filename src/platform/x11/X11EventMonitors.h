#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <map>

#include "platform/GlobalEventMonitors.h"

namespace zelvaro {

class XcbConnection;

// Mouse-up and modifier changes anywhere on the desktop. Mouse-ups come from XInput 2.2 raw
// button releases on the root, which the server delivers even while the window manager
// grabs the pointer for a move; modifier changes come from XKB state notifications.
class X11EventMonitors : public GlobalEventMonitors {
  public:
    explicit X11EventMonitors(XcbConnection& connection);

    MonitorHandle addMouseUpMonitor(std::function<void()> onMouseUp) override;
    MonitorHandle addModifierFlagsMonitor(
        std::function<void(ModifierFlags)> onFlagsChanged) override;
    void removeMonitor(MonitorHandle handle) override;

  private:
    void selectRawButtons();
    void selectKeyboardState();
    // A raw button release (XInput) and an XKB state notification.
    void buttonReleased(const xcb_generic_event_t& event);
    void stateChanged(const xcb_generic_event_t& event);

    XcbConnection& connection_;
    std::map<MonitorHandle, std::function<void()>> mouseUpMonitors_;
    std::map<MonitorHandle, std::function<void(ModifierFlags)>> flagMonitors_;
    MonitorHandle nextHandle_ = 1;
    bool rawButtonsSelected_ = false;
    bool keyboardStateSelected_ = false;
};

}  // namespace zelvaro
