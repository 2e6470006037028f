#pragma once

#include "platform/PointerSource.h"

namespace zelvaro {

class GnomeShellLink;

// The pointer and modifiers as the shell sees them. During a move grab the extension sends
// them with every move and every modifier change, so they are taken from there; otherwise
// they are read from the shell.
class GnomePointer : public PointerSource {
  public:
    explicit GnomePointer(GnomeShellLink& link) : link_(link) {}
    Point mouseLocation() const override;
    MouseButtons pressedMouseButtons() const override;
    ModifierFlags modifierFlags() const override;

  private:
    void refresh() const;
    GnomeShellLink& link_;
};

}  // namespace zelvaro
