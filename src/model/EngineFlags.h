#pragma once

namespace zelvaro {

// The flag shared by the engine and the editor: the current layout's overlay is up for a
// drag. Opening or closing the editor takes it down. Whether the editor is open is the
// layout selection's to say.
struct EngineFlags {
    bool isOverlayShown = false;
};

}  // namespace zelvaro
