/*
 * Sets the editing flags and then shows or hides the editor windows of the current layout. The
 * flags change first, and do so even when there is no overlay window to act on.
 */
#include "overlay/LayoutEditor.h"

#include "model/EngineFlags.h"
#include "model/UserLayouts.h"

namespace zelvaro {

bool toggleEditing(EngineFlags& flags, UserLayouts& layouts) {
    flags.isOverlayShown = false;
    // The flag, not the window's visibility, decides which way to switch.
    const bool wasOpen = flags.isEditingLayout;
    flags.isEditingLayout = !wasOpen;
    if (auto layout = layouts.currentLayout(); layout && layout->layoutWindow) {
        if (wasOpen) {
            layout->layoutWindow->stopEditing();
        } else {
            layout->layoutWindow->startEditing();
        }
    }
    return flags.isEditingLayout;
}

bool toggleEditing() { return toggleEditing(EngineFlags::shared(), UserLayouts::shared()); }

void openEditor(EngineFlags& flags, UserLayouts& layouts) {
    flags.isOverlayShown = false;
    flags.isEditingLayout = true;
    if (auto layout = layouts.currentLayout(); layout && layout->layoutWindow) {
        layout->layoutWindow->startEditing();
    }
}

}  // namespace zelvaro
