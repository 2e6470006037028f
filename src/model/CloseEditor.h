#pragma once

namespace zelvaro {

class UserLayouts;
struct EngineFlags;

// Clears both engine flags, then stops editing on the store's current layout. Unsaved
// edits stay pending in that layout's overlay.
void closeEditor(UserLayouts& layouts, EngineFlags& flags);

}  // namespace zelvaro
