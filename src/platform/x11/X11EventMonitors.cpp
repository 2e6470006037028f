#include "platform/x11/X11EventMonitors.h"

#include <xcb/xinput.h>
// xkb.h names a struct member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>

#include "platform/x11/X11Pointer.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

X11EventMonitors::X11EventMonitors(XcbConnection& input, XcbConnection& windows,
                                   X11Pointer& pointer)
    : input_(input), windows_(windows), pointer_(pointer) {}

MonitorHandle X11EventMonitors::addMouseUpMonitor(std::function<void()> onMouseUp) {
    selectRawButtons();
    const MonitorHandle handle = nextHandle_++;
    mouseUpMonitors_.emplace_back(handle, std::move(onMouseUp));
    return handle;
}

MonitorHandle X11EventMonitors::addModifierFlagsMonitor(
    std::function<void(ModifierFlags)> onFlagsChanged) {
    selectKeyboardState();
    const MonitorHandle handle = nextHandle_++;
    flagMonitors_.emplace_back(handle, std::move(onFlagsChanged));
    return handle;
}

void X11EventMonitors::removeMonitor(MonitorHandle handle) {
    const auto same = [handle](const auto& entry) { return entry.first == handle; };
    std::erase_if(mouseUpMonitors_, same);
    std::erase_if(flagMonitors_, same);
}

void X11EventMonitors::selectRawButtons() {
    if (rawButtonsSelected_ || !input_.isConnected() || !input_.hasXInput22()) return;
    rawButtonsSelected_ = true;
    selectRawEvents();
    syncAndSeed(true, false);
}

void X11EventMonitors::selectRawEvents() {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    // Motions wake the program at the mouse's rate: only while something follows them.
    if (followingMotion_) mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    xcb_input_xi_select_events(input_.get(), input_.root(), 1, &mask.head);
    input_.flush();
}

void X11EventMonitors::setDragHandlers(std::function<void()> onMotion,
                                       std::function<void()> onRelease) {
    onMotion_ = std::move(onMotion);
    onRelease_ = std::move(onRelease);
}

void X11EventMonitors::followMotion(bool on) {
    if (followingMotion_ == on) return;
    followingMotion_ = on;
    if (!input_.isConnected() || !input_.hasXInput22()) return;
    // The selection names the buttons too: the carry ends at a release.
    selectRawEvents();
}

void X11EventMonitors::pointerMoved() {
    if (followingMotion_ && onMotion_) onMotion_();
}

void X11EventMonitors::selectKeyboardState() {
    if (keyboardStateSelected_ || !input_.isConnected() || !input_.hasXkb()) return;
    keyboardStateSelected_ = true;
    xcb_xkb_select_events(input_.get(), XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0,
                          XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, nullptr);
    syncAndSeed(false, true);
}

void X11EventMonitors::syncAndSeed(bool buttons, bool modifiers) {
    // The reply comes after the server has processed the selection: from here on every
    // change reaches this connection.
    auto reply =
        input_.reply(xcb_query_pointer_reply, xcb_query_pointer(input_.get(), input_.root()));
    if (!reply) return;
    if (buttons) pointer_.seedButtons(reply->mask);
    if (modifiers) pointer_.seedModifiers(reply->mask);
}

void X11EventMonitors::buttonChanged(const xcb_input_raw_button_press_event_t& event,
                                     bool pressed) {
    const std::uint32_t button = event.detail;
    const bool primaryUp = !pressed && button == 1;
    // The moves that came before the release are handled first, with the button still held.
    if (primaryUp) windows_.readNow();
    pointer_.buttonChanged(button, pressed);
    if (!primaryUp) return;
    // A raw event carries no pointer position, and the last move read may lag behind the
    // release: the server answers this query after every motion that came before the
    // release, so its position is where the button was let go.
    if (auto reply =
            input_.reply(xcb_query_pointer_reply, xcb_query_pointer(input_.get(), input_.root()))) {
        pointer_.releasedAt({reply->root_x, reply->root_y});
    }
    if (onRelease_) onRelease_();
    auto monitors = mouseUpMonitors_;
    for (const auto& [handle, monitor] : monitors) monitor();
    pointer_.endDrag();
    // The drag is over: whatever comes next (the snapped window's move) is read at once.
    windows_.readNow();
}

void X11EventMonitors::stateChanged(const xcb_xkb_state_notify_event_t& state) {
    // The same notification reports pointer buttons and groups; only modifiers count.
    constexpr std::uint16_t modifierParts =
        XCB_XKB_STATE_PART_MODIFIER_STATE | XCB_XKB_STATE_PART_MODIFIER_BASE |
        XCB_XKB_STATE_PART_MODIFIER_LATCH | XCB_XKB_STATE_PART_MODIFIER_LOCK;
    if (!(state.changed & modifierParts)) return;
    windows_.readNow();
    pointer_.modifiersChanged(state.mods);
    const ModifierFlags flags = X11Pointer::modifiersFromMask(state.mods);
    auto monitors = flagMonitors_;
    for (const auto& [handle, monitor] : monitors) monitor(flags);
}

}  // namespace zelvaro
