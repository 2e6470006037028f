#pragma once

namespace zelvaro {

// The two flags shared by the engine, the editor and the per-desktop preferences.
struct EngineFlags {
    // The current layout's overlay is up for a drag.
    bool isOverlayShown = false;
    // The layout editor is open; moves and releases are then ignored.
    bool isEditingLayout = false;

    static EngineFlags& shared();
};

}  // namespace zelvaro
