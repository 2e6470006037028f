/*
 * Takes the editor down: both flags are cleared first, then the current layout's overlay, if it
 * has one, stops editing.
 */
#include "model/CloseEditor.h"

#include "model/EngineFlags.h"
#include "model/UserLayouts.h"

namespace zelvaro {

void closeEditor(UserLayouts& layouts, EngineFlags& flags) {
    flags.isOverlayShown = false;
    flags.isEditingLayout = false;
    if (auto layout = layouts.currentLayout(); layout && layout->layoutWindow) {
        layout->layoutWindow->stopEditing();
    }
}

}  // namespace zelvaro
