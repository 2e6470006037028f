#include "platform/x11/X11EventMonitors.h"

#include <xcb/xinput.h>
// xkb.h names a struct member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "platform/x11/X11Pointer.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

X11EventMonitors::X11EventMonitors(XcbConnection& connection) : connection_(connection) {
    if (connection_.hasXInput22()) {
        connection_.onGenericEvent(
            connection_.xinputOpcode(), XCB_INPUT_RAW_BUTTON_RELEASE,
            [this](const xcb_generic_event_t& event) { buttonReleased(event); });
    }
    if (connection_.hasXkb()) {
        connection_.onXkbEvent(XCB_XKB_STATE_NOTIFY,
                               [this](const xcb_generic_event_t& event) { stateChanged(event); });
    }
}

MonitorHandle X11EventMonitors::addMouseUpMonitor(std::function<void()> onMouseUp) {
    selectRawButtons();
    const MonitorHandle handle = nextHandle_++;
    mouseUpMonitors_[handle] = std::move(onMouseUp);
    return handle;
}

MonitorHandle X11EventMonitors::addModifierFlagsMonitor(
    std::function<void(ModifierFlags)> onFlagsChanged) {
    selectKeyboardState();
    const MonitorHandle handle = nextHandle_++;
    flagMonitors_[handle] = std::move(onFlagsChanged);
    return handle;
}

void X11EventMonitors::removeMonitor(MonitorHandle handle) {
    mouseUpMonitors_.erase(handle);
    flagMonitors_.erase(handle);
}

void X11EventMonitors::selectRawButtons() {
    if (rawButtonsSelected_ || !connection_.isConnected() || !connection_.hasXInput22()) return;
    rawButtonsSelected_ = true;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    xcb_input_xi_select_events(connection_.get(), connection_.root(), 1, &mask.head);
    connection_.flush();
}

void X11EventMonitors::selectKeyboardState() {
    if (keyboardStateSelected_ || !connection_.isConnected() || !connection_.hasXkb()) return;
    keyboardStateSelected_ = true;
    xcb_xkb_select_events(connection_.get(), XCB_XKB_ID_USE_CORE_KBD,
                          XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0,
                          nullptr);
    connection_.flush();
}

void X11EventMonitors::buttonReleased(const xcb_generic_event_t& event) {
    if (reinterpret_cast<const xcb_input_raw_button_release_event_t&>(event).detail != 1) return;
    auto monitors = mouseUpMonitors_;
    for (const auto& [handle, monitor] : monitors) monitor();
}

void X11EventMonitors::stateChanged(const xcb_generic_event_t& event) {
    const auto& state = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
    // The same notification reports pointer buttons and groups; only modifiers count.
    constexpr std::uint16_t modifierParts =
        XCB_XKB_STATE_PART_MODIFIER_STATE | XCB_XKB_STATE_PART_MODIFIER_BASE |
        XCB_XKB_STATE_PART_MODIFIER_LATCH | XCB_XKB_STATE_PART_MODIFIER_LOCK;
    if (!(state.changed & modifierParts)) return;
    const ModifierFlags flags = X11Pointer::modifiersFromMask(state.mods);
    auto monitors = flagMonitors_;
    for (const auto& [handle, monitor] : monitors) monitor(flags);
}

}  // namespace zelvaro
