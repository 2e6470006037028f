#pragma once

namespace zelvaro {

class UserLayouts;

// The two flags shared by the engine, the editor and the per-desktop preferences.
struct EngineFlags {
    // The current layout's overlay is up for a drag.
    bool isOverlayShown = false;
    // The layout editor is open; moves and releases are then ignored.
    bool isEditingLayout = false;

    static EngineFlags& shared();
};

// Clears both engine flags, then stops editing on the store's current layout. Unsaved
// edits stay pending in that layout's overlay.
void closeEditor(UserLayouts& layouts, EngineFlags& flags);

}  // namespace zelvaro
