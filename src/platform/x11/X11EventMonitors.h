#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/GlobalEventMonitors.h"

// From xinput.h and xkb.h (which cannot be included as it is in C++).
struct xcb_input_raw_button_press_event_t;
struct xcb_xkb_state_notify_event_t;

namespace zelvaro {

class XcbConnection;
class X11Pointer;

// Mouse-up and modifier changes anywhere on the desktop. Mouse-ups come from XInput 2.2 raw
// button releases on the root, which the server delivers even while the window manager
// grabs the pointer for a move; modifier changes come from XKB state notifications.
//
// They are read on a connection of their own (`input`), never held off: the window
// notifications on `windows` are read at a bounded rate during a drag, and a release must
// not wait for that. Before a release or a modifier change is handled, whatever `windows`
// has received is handled first, so the engine sees the window where it was last moved.
// The raw presses and releases of every button and the XKB state also keep the pointer's
// buttons and modifiers up to date.
class X11EventMonitors : public GlobalEventMonitors {
  public:
    X11EventMonitors(XcbConnection& input, XcbConnection& windows, X11Pointer& pointer);

    MonitorHandle addMouseUpMonitor(std::function<void()> onMouseUp) override;
    MonitorHandle addModifierFlagsMonitor(
        std::function<void(ModifierFlags)> onFlagsChanged) override;
    void removeMonitor(MonitorHandle handle) override;

    // Event handling, called by the input connection's dispatch table: a raw button press or
    // release (XInput; a release has the same layout) and an XKB state notification.
    void buttonChanged(const xcb_input_raw_button_press_event_t& event, bool pressed);
    void stateChanged(const xcb_xkb_state_notify_event_t& event);
    // A raw pointer motion, selected only while the window server carries a window itself.
    void pointerMoved();

    // The window server's part in a drag it carries on itself: while motions are followed,
    // each raw motion calls `onMotion`; the left button's release calls `onRelease` before
    // the mouse-up monitors, so a snap at that release finds the carry over.
    void setDragHandlers(std::function<void()> onMotion, std::function<void()> onRelease);
    void followMotion(bool on);

  private:
    void selectRawButtons();
    void selectRawEvents();
    void selectKeyboardState();
    // Waits until the server has the selections (one round trip) and takes the buttons and
    // modifiers it reports then as the starting state.
    void syncAndSeed(bool buttons, bool modifiers);

    XcbConnection& input_;
    XcbConnection& windows_;
    X11Pointer& pointer_;
    // Few, and called in the order they were added; a vector is walked without a tree.
    std::vector<std::pair<MonitorHandle, std::function<void()>>> mouseUpMonitors_;
    std::vector<std::pair<MonitorHandle, std::function<void(ModifierFlags)>>> flagMonitors_;
    MonitorHandle nextHandle_ = 1;
    std::function<void()> onMotion_;
    std::function<void()> onRelease_;
    bool rawButtonsSelected_ = false;
    bool followingMotion_ = false;
    bool keyboardStateSelected_ = false;
};

}  // namespace zelvaro
