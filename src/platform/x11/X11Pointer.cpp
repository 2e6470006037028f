#include "platform/x11/X11Pointer.h"

#include <xcb/xcb.h>

#include "platform/x11/X11Screens.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

MouseButtons X11Pointer::buttonsFromMask(std::uint16_t mask) {
    MouseButtons buttons = 0;
    if (mask & XCB_BUTTON_MASK_1) buttons |= 0x1;
    if (mask & XCB_BUTTON_MASK_3) buttons |= 0x2;
    if (mask & XCB_BUTTON_MASK_2) buttons |= 0x4;
    return buttons;
}

ModifierFlags X11Pointer::modifiersFromMask(std::uint16_t mask) {
    ModifierFlags flags = 0;
    if (mask & XCB_MOD_MASK_4) flags |= modifierSuper;
    if (mask & XCB_MOD_MASK_1) flags |= modifierAlt;
    if (mask & XCB_MOD_MASK_CONTROL) flags |= modifierControl;
    return flags;
}

std::optional<X11Pointer::State> X11Pointer::query() const {
    if (!connection_.isConnected()) return std::nullopt;
    const bool inEvent = connection_.isDispatching();
    if (inEvent && eventState_ && eventSerial_ == connection_.dispatchSerial()) return eventState_;
    auto reply = connection_.reply(xcb_query_pointer_reply,
                                   xcb_query_pointer(connection_.get(), connection_.root()));
    if (!reply) return std::nullopt;
    const State state{{reply->root_x, reply->root_y}, reply->mask};
    if (inEvent) {
        eventState_ = state;
        eventSerial_ = connection_.dispatchSerial();
    }
    return state;
}

Point X11Pointer::mouseLocation() const {
    const std::optional<State> state = query();
    if (!state) return {};
    return screens_.coordinateSpace().toGlobal(state->position.x, state->position.y);
}

MouseButtons X11Pointer::pressedMouseButtons() const {
    const std::optional<State> state = query();
    return state ? buttonsFromMask(state->mask) : 0;
}

ModifierFlags X11Pointer::modifierFlags() const {
    const std::optional<State> state = query();
    return state ? modifiersFromMask(state->mask) : 0;
}

}  // namespace zelvaro
