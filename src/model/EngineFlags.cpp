/*
 * Holds one process-wide set of flags, built on first use, and clears flags before the current
 * layout's overlay stops editing.
 */
#include "model/EngineFlags.h"

#include "model/UserLayouts.h"

namespace zelvaro {

EngineFlags& EngineFlags::shared() {
    static EngineFlags flags;
    return flags;
}

void closeEditor(UserLayouts& layouts, EngineFlags& flags) {
    flags.isOverlayShown = false;
    flags.isEditingLayout = false;
    if (auto layout = layouts.currentLayout(); layout && layout->layoutWindow) {
        layout->layoutWindow->stopEditing();
    }
}

}  // namespace zelvaro
