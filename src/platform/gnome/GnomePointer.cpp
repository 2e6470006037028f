#include "platform/gnome/GnomePointer.h"

#include "platform/gnome/GnomeShellLink.h"

namespace zelvaro {

void GnomePointer::refresh() const {
    if (link_.isConnected() && !link_.isGrabbing()) link_.readPointer();
}

Point GnomePointer::mouseLocation() const {
    refresh();
    return link_.state().mouseLocation();
}

MouseButtons GnomePointer::pressedMouseButtons() const {
    // A move grab holds the primary button whatever the mask last read said.
    if (link_.isGrabbing()) return primaryMouseButton;
    refresh();
    return link_.state().pressedMouseButtons();
}

ModifierFlags GnomePointer::modifierFlags() const {
    refresh();
    return link_.state().modifierFlags();
}

}  // namespace zelvaro
