#pragma once

#include <cstdint>
#include <optional>

#include "platform/CoordinateSpace.h"
#include "platform/PointerSource.h"

namespace zelvaro {

class XcbConnection;
class X11Screens;

// The pointer as QueryPointer on the root reports it, read afresh at every call.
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

    // X's button bits as the engine counts them: bit 0 left, bit 1 right, bit 2 middle.
    static MouseButtons buttonsFromMask(std::uint16_t mask);
    // Super (Mod4), Alt (Mod1) and Control. XKB modifier bytes use the same bits as the
    // core mask.
    static ModifierFlags modifiersFromMask(std::uint16_t mask);

  private:
    XcbConnection& connection_;
    const X11Screens& screens_;
    // One reading serves every question asked while one event is handled (the engine asks
    // for the location, the buttons and the location again per window move); outside event
    // handling every question reads afresh.
    mutable std::optional<State> eventState_;
    mutable std::uint64_t eventSerial_ = 0;
};

}  // namespace zelvaro
