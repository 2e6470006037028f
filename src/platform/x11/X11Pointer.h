#pragma once

#include <cstdint>
#include <optional>

#include "platform/CoordinateSpace.h"
#include "platform/PointerSource.h"

namespace zelvaro {

class XcbConnection;
class X11Screens;

// The pointer, answered from the input events already delivered where they tell enough, and
// by QueryPointer on the root otherwise.
//
// Once the global monitors have their selections in place, the buttons come from XInput's
// raw presses and releases and the modifiers from XKB's state (fed in by X11EventMonitors).
// The position is read from the server, once per handled event; while a release is handled
// it is the one read right after the release arrived (see X11EventMonitors), not the one the
// last handled move read: the window manager's move for the last motion may come later. The frame's
// position is no stand-in for the pointer: window managers with edge resistance or snapping hold
// the frame back while the pointer goes on.
class X11Pointer : public PointerSource {
  public:
    struct State {
        DevicePoint position;    // root pixels
        std::uint16_t mask = 0;  // X key-and-button mask
    };

    X11Pointer(XcbConnection& connection, const X11Screens& screens)
        : connection_(connection), screens_(screens) {}

    Point mouseLocation() const override;
    MouseButtons pressedMouseButtons() const override;
    ModifierFlags modifierFlags() const override;

    std::optional<State> query() const;

    // Input state from delivered events. `seed` is a QueryPointer answered after the
    // selections were made; events delivered before it set the same state again.
    void seedButtons(std::uint16_t mask);
    void seedModifiers(std::uint16_t mask);
    void buttonChanged(std::uint32_t button, bool pressed);
    void modifiersChanged(std::uint16_t mask);
    // The left button is held, as raw input tells; nothing when the raw buttons are not
    // followed (no mouse-up monitor yet).
    std::optional<bool> primaryButtonHeld() const;

    // A client's frame moved while the left button was held: a drag goes on.
    void frameDragged();
    // Where the pointer was when the left button was let go: the position while the release
    // is handled.
    void releasedAt(DevicePoint position);
    // The release has been handled: the position is read afresh again.
    void endDrag();
    // The position last read during the drag; none outside one.
    std::optional<DevicePoint> draggedPosition() const { return dragPosition_; }

    // X's button bits as the engine counts them: bit 0 left, bit 1 right, bit 2 middle.
    static MouseButtons buttonsFromMask(std::uint16_t mask);
    // Super (Mod4), Alt (Mod1) and Control. XKB modifier bytes use the same bits as the
    // core mask.
    static ModifierFlags modifiersFromMask(std::uint16_t mask);
    // The core mask bit of a button; 0 for buttons the core mask has no bit for.
    static std::uint16_t buttonMaskBit(std::uint32_t button);

    // The pointer read from the server, once per handled event (see eventState_); unlike
    // query(), where the pointer is even while a release is handled.
    std::optional<State> read() const;

  private:
    XcbConnection& connection_;
    const X11Screens& screens_;
    std::optional<std::uint16_t> buttons_;    // core button bits, from raw input
    std::optional<std::uint16_t> modifiers_;  // core modifier bits, from XKB
    bool dragging_ = false;
    mutable std::optional<DevicePoint> dragPosition_;
    // One reading serves every question asked while one event is handled (the engine asks
    // for the location, the buttons and the location again per window move); outside event
    // handling every question reads afresh.
    mutable std::optional<State> eventState_;
    mutable std::uint64_t eventSerial_ = 0;
};

}  // namespace zelvaro
