#include "platform/x11/X11Pointer.h"

// xcb_poll_for_reply: a reply taken when it has come, without waiting.
#include <xcb/xcbext.h>

#include <cstdlib>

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
    // Asked of the dragged frame during a drag: the answer holds the pointer's place in it
    // too, as the server had both at one moment.
    const bool ofFrame =
        dragging_ && inEvent && dragFrame_ && dragFrameSerial_ == connection_.dispatchSerial();
    auto reply = connection_.reply(
        xcb_query_pointer_reply,
        xcb_query_pointer(connection_.get(), ofFrame ? dragFrameWindow_ : connection_.root()));
    if (!reply && ofFrame) {
        // The frame went away meanwhile.
        reply = connection_.reply(xcb_query_pointer_reply,
                                  xcb_query_pointer(connection_.get(), connection_.root()));
    }
    if (!reply) return std::nullopt;
    const State state{{reply->root_x, reply->root_y}, reply->mask};
    if (dragging_) dragPosition_ = state.position;
    if (ofFrame && reply->same_screen)
        dragOffset_ = Offset{{reply->win_x, reply->win_y}, dragFrame_->width, dragFrame_->height};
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
    // The buttons and modifiers come from the delivered events, so a move needs no answer.
    if (!position && buttons_ && modifiers_) position = dragEstimate();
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

void X11Pointer::frameDragged(xcb_window_t window, const DeviceRect& frame) {
    dragging_ = true;
    collectAnswer(false);
    if (window != dragFrameWindow_) {
        dragOffset_.reset();
        lastAnswer_.reset();
    }
    dragFrameWindow_ = window;
    dragFrame_ = frame;
    dragFrameSerial_ = connection_.dispatchSerial();
    askAhead();
}

std::optional<DevicePoint> X11Pointer::dragEstimate() const {
    const std::uint64_t serial = connection_.dispatchSerial();
    if (!dragging_ || !connection_.isDispatching() || !dragFrame_ || dragFrameSerial_ != serial) {
        return std::nullopt;
    }
    if (estimateSerial_ == serial && dragPosition_) return dragPosition_;
    // A frame that changed its size (restored from maximized, say) holds the pointer elsewhere.
    if (!dragOffset_ || dragOffset_->width != dragFrame_->width ||
        dragOffset_->height != dragFrame_->height) {
        return std::nullopt;
    }
    dragPosition_ =
        DevicePoint{dragFrame_->x + dragOffset_->offset.x, dragFrame_->y + dragOffset_->offset.y};
    estimateSerial_ = serial;
    return dragPosition_;
}

void X11Pointer::askAhead() {
    if (!dragging_ || aheadSequence_ || !dragFrame_ || !connection_.isConnected()) return;
    const auto now = std::chrono::steady_clock::now();
    if (!readingHeldOff_ && now - askedAt_ < askInterval) return;
    askedAt_ = now;
    aheadSequence_ = xcb_query_pointer(connection_.get(), dragFrameWindow_).sequence;
    aheadFrame_ = *dragFrame_;
    connection_.flush();
}

void X11Pointer::collectAnswer(bool discard) const {
    if (!aheadSequence_) return;
    if (discard || !connection_.isConnected()) {
        if (connection_.isConnected()) xcb_discard_reply(connection_.get(), *aheadSequence_);
        aheadSequence_.reset();
        return;
    }
    void* raw = nullptr;
    xcb_generic_error_t* rawError = nullptr;
    if (!xcb_poll_for_reply(connection_.get(), *aheadSequence_, &raw, &rawError)) return;
    aheadSequence_.reset();
    const XcbReply<xcb_query_pointer_reply_t> reply(static_cast<xcb_query_pointer_reply_t*>(raw));
    const XcbError error(rawError);
    if (!reply) return;
    if (!reply->same_screen) return;
    // With the size it was asked at: a frame resized since holds the pointer elsewhere.
    const Offset answer{{reply->win_x, reply->win_y}, aheadFrame_.width, aheadFrame_.height};
    // An answer may come while the window manager has yet to follow the pointer's latest
    // motion, the pointer ahead of the frame by that step: taken alone, such answers would
    // make the position jump back and forth (which reads as a shake). An offset is taken
    // once two answers in a row agree on it, as when the manager holds the frame back.
    const auto agrees = [](const Offset& a, const Offset& b) {
        return std::abs(a.offset.x - b.offset.x) <= 1 && std::abs(a.offset.y - b.offset.y) <= 1 &&
               a.width == b.width && a.height == b.height;
    };
    if (!dragOffset_ || (lastAnswer_ && agrees(*lastAnswer_, answer))) dragOffset_ = answer;
    lastAnswer_ = answer;
}

void X11Pointer::releasedAt(DevicePoint position) {
    if (dragging_) dragPosition_ = position;
}

void X11Pointer::endDrag() {
    collectAnswer(true);
    readingHeldOff_ = true;
    dragging_ = false;
    dragPosition_.reset();
    dragFrame_.reset();
    dragFrameWindow_ = XCB_WINDOW_NONE;
    dragOffset_.reset();
    lastAnswer_.reset();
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
