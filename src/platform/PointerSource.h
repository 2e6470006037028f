#pragma once

#include <cstdint>

#include "platform/Geometry.h"

namespace zelvaro {

// Modifier keys held, as the engine sees them: one bit per key, whichever modifier mask of
// the X server carries it (Super is usually Mod4, Alt Mod1).
using ModifierFlags = std::uint32_t;
inline constexpr ModifierFlags modifierControl = 0x1;
inline constexpr ModifierFlags modifierAlt = 0x2;
inline constexpr ModifierFlags modifierSuper = 0x4;
inline constexpr ModifierFlags modifierShift = 0x8;

// Pressed mouse buttons: bit 0 is the primary (left) button.
using MouseButtons = std::uint32_t;
inline constexpr MouseButtons primaryMouseButton = 0x1;

class PointerSource {
  public:
    virtual ~PointerSource() = default;
    // The pointer location in global coordinates, read now.
    virtual Point mouseLocation() const = 0;
    virtual MouseButtons pressedMouseButtons() const = 0;
    virtual ModifierFlags modifierFlags() const = 0;
};

}  // namespace zelvaro
