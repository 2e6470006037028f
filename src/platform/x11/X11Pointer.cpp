#include "platform/x11/X11Pointer.h"

#include "platform/x11/X11Screens.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

namespace {
constexpr std::uint16_t buttonBits = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                     XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
}  // namespace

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
    if (mask & XCB_MOD_MASK_SHIFT) flags |= modifierShift;
    return flags;
}

std::uint16_t X11Pointer::buttonMaskBit(std::uint32_t button) {
    if (button < 1 || button > 5) return 0;
    return static_cast<std::uint16_t>(XCB_BUTTON_MASK_1 << (button - 1));
}

std::optional<X11Pointer::State> X11Pointer::read() const {
    const bool inEvent = connection_.isDispatching();
    if (inEvent && eventState_ && eventSerial_ == connection_.dispatchSerial()) return eventState_;
    auto reply = connection_.reply(xcb_query_pointer_reply,
                                   xcb_query_pointer(connection_.get(), connection_.root()));
    if (!reply) return std::nullopt;
    const State state{{reply->root_x, reply->root_y}, reply->mask};
    if (dragging_) dragPosition_ = state.position;
    if (inEvent) {
        eventState_ = state;
        eventSerial_ = connection_.dispatchSerial();
    }
    return state;
}

std::optional<X11Pointer::State> X11Pointer::query() const {
    if (!connection_.isConnected()) return std::nullopt;
    // The release of a drag: where the pointer was let go.
    std::optional<DevicePoint> position;
    if (dragging_ && !primaryButtonHeld().value_or(true)) position = dragPosition_;
    std::uint16_t mask = 0;
    if (!position || !buttons_ || !modifiers_) {
        const std::optional<State> read = this->read();
        if (!read) return std::nullopt;
        if (!position) position = read->position;
        mask = read->mask;
    }
    // What the delivered events tell is newer than the core state: during the window
    // manager's grab the core mask still shows the button held after the raw release.
    if (buttons_) mask = static_cast<std::uint16_t>((mask & ~buttonBits) | *buttons_);
    if (modifiers_) mask = static_cast<std::uint16_t>((mask & buttonBits) | *modifiers_);
    return State{*position, mask};
}

void X11Pointer::seedButtons(std::uint16_t mask) {
    buttons_ = static_cast<std::uint16_t>(mask & buttonBits);
}

void X11Pointer::seedModifiers(std::uint16_t mask) {
    modifiers_ = static_cast<std::uint16_t>(mask & 0xff);
}

void X11Pointer::buttonChanged(std::uint32_t button, bool pressed) {
    if (!buttons_) return;
    const std::uint16_t bit = buttonMaskBit(button);
    buttons_ = static_cast<std::uint16_t>(pressed ? (*buttons_ | bit) : (*buttons_ & ~bit));
}

void X11Pointer::modifiersChanged(std::uint16_t mask) {
    if (modifiers_) modifiers_ = static_cast<std::uint16_t>(mask & 0xff);
}

std::optional<bool> X11Pointer::primaryButtonHeld() const {
    if (!buttons_) return std::nullopt;
    return (*buttons_ & XCB_BUTTON_MASK_1) != 0;
}

void X11Pointer::frameDragged() { dragging_ = true; }

void X11Pointer::releasedAt(DevicePoint position) {
    if (dragging_) dragPosition_ = position;
}

void X11Pointer::endDrag() {
    dragging_ = false;
    dragPosition_.reset();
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
