#pragma once

#include <cstdint>

namespace zelvaro {

// Modifier flags as the engine sees them. The backend maps its keys onto these bits
// (on X11: Super -> Command, Alt -> Option, Control -> Control).
using ModifierFlags = std::uint64_t;
inline constexpr ModifierFlags modifierCommand = 0x100000;
inline constexpr ModifierFlags modifierOption = 0x80000;
inline constexpr ModifierFlags modifierControl = 0x40000;

// Pressed mouse buttons: bit 0 is the primary (left) button.
using MouseButtons = std::uint32_t;
inline constexpr MouseButtons primaryMouseButton = 0x1;

}  // namespace zelvaro
