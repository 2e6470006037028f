#pragma once

#include <xcb/xcb.h>

#include <chrono>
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
// last handled move read: the window manager's move for the last motion may come later.
//
// During a drag a move's position is the dragged frame's place plus the pointer's offset in
// it, as a query of the frame answered (the server tells both at one moment); that query is
// sent as the move is read and its answer taken with the next move, so that a move costs no
// wait for the server (a wait is a wake-up of its own at a mouse's rate). The offset is
// asked again as the drag goes on: window managers with edge resistance or snapping hold the
// frame back while the pointer goes on. A drag's first move, and a move of a frame whose
// size changed, wait for their answer.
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

    // A client's frame `window` moved to `frame` (the origin of its inside, within its
    // border, and its outer size; root pixels) while the left button was held: a drag goes
    // on. Sends the query whose answer gives the offset at the
    // next move, at once, so that it pairs with this frame whatever the move's handling
    // costs.
    void frameDragged(xcb_window_t window, const DeviceRect& frame);
    // Whether reading was held off after the last move of the drag. The query's answer
    // wakes the program unless reading is held off: then it is asked at every move,
    // otherwise once per `askInterval` at most.
    void setReadingHeldOff(bool heldOff) { readingHeldOff_ = heldOff; }
    static constexpr std::chrono::milliseconds askInterval{32};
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
    // The dragged frame's place plus the offset last answered, while a move of the drag is
    // handled; none where a query must be waited for.
    std::optional<DevicePoint> dragEstimate() const;

    // Sends the query whose answer the next move takes, unless one is on its way.
    void askAhead();
    // Takes the answer of the query sent ahead, when it has come; drops it with `discard`.
    void collectAnswer(bool discard) const;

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
    // The frame of the move being handled and of the move whose query is on its way.
    std::optional<DeviceRect> dragFrame_;
    xcb_window_t dragFrameWindow_ = XCB_WINDOW_NONE;
    std::uint64_t dragFrameSerial_ = 0;
    struct Offset {
        DevicePoint offset;      // the pointer's place in the frame, from its inside's origin
        std::int32_t width = 0;  // of the frame it was measured in
        std::int32_t height = 0;
    };
    mutable std::optional<Offset> dragOffset_;
    mutable std::optional<Offset> lastAnswer_;  // of the query sent ahead
    mutable std::optional<unsigned int> aheadSequence_;
    mutable DeviceRect aheadFrame_;
    std::chrono::steady_clock::time_point askedAt_;
    bool readingHeldOff_ = true;
    // The dispatch whose position was taken from the frame.
    mutable std::uint64_t estimateSerial_ = 0;
};

}  // namespace zelvaro
