#pragma once

#include "platform/Geometry.h"
#include "platform/ModifierFlags.h"

namespace zelvaro {

class PointerSource {
  public:
    virtual ~PointerSource() = default;
    // The pointer location in global coordinates, read now.
    virtual Point mouseLocation() const = 0;
    virtual MouseButtons pressedMouseButtons() const = 0;
    virtual ModifierFlags modifierFlags() const = 0;
};

}  // namespace zelvaro
