#pragma once

namespace zelvaro {

struct EngineFlags;
class UserLayouts;

// Opens the editor on the store's current layout when it is closed, closes it (edits stay
// pending) when it is open; the overlay of a drag is dismissed either way. Gives whether the
// editor is open now. The popup's pencil button calls it.
bool toggleEditing(EngineFlags& flags, UserLayouts& layouts);
// The same on the process-wide flags and store.
bool toggleEditing();

// Opens the editor on the store's current layout, whether or not it was open: after a
// layout is created, and (after closeEditor on the old one) when the picker chooses another
// layout while the editor is open.
void openEditor(EngineFlags& flags, UserLayouts& layouts);

}  // namespace zelvaro
