#pragma once

#include <functional>
#include <memory>

#include "overlay/SectionViewState.h"
#include "platform/WindowContent.h"

namespace zelvaro {

// What the editor's controls do: the bar's three buttons, and Return (save) and Escape
// (cancel) in any window of the editor that has the keyboard focus. A section's window calls
// the keyboard's section actions with its number; the bar calls onFocusOut with 0.
struct EditorActions {
    std::function<void()> onNewSection;
    std::function<void()> onSave;
    std::function<void()> onCancel;
    // Tab past the window's last control, or Shift+Tab (`backwards`) before its first: the
    // next window of the editor takes the focus.
    std::function<void(int number, bool backwards)> onFocusOut;
    // The section's window took the focus (a click, Tab): it comes in front of the others.
    std::function<void(int number)> onFocused;
    // Arrow keys: the section moves by (right, down) pixels of the screen, or its right and
    // bottom edges do (resize), its top-left corner staying.
    std::function<void(int number, int right, int down)> onMove;
    std::function<void(int number, int wider, int taller)> onResize;
    // Delete: the section leaves, and the focus goes on to the next window of the editor.
    std::function<void(int number)> onDelete;
};

// Makes what the overlay's windows show. The overlay decides which window shows which view
// and hands the content to the windowing layer; the views are drawn elsewhere (with Qt in
// overlay/views, recorded in tests), so the overlay stays free of any toolkit.
class OverlayViews {
  public:
    virtual ~OverlayViews() = default;
    // A section's overlay: a faint fill, the border and the section's number; brighter while
    // `state` says it is highlighted, redrawn when it changes.
    virtual std::unique_ptr<WindowContent> sectionView(int number,
                                                       std::shared_ptr<SectionViewState> state) = 0;
    // A section's editor view, whose delete button calls `onDelete`; its keys call `actions`.
    virtual std::unique_ptr<WindowContent> editorSectionView(int number,
                                                             std::function<void()> onDelete,
                                                             EditorActions actions) = 0;
    // The editor bar: "New Section", "Save" and "Cancel" on a rounded panel.
    virtual std::unique_ptr<WindowContent> editorBar(EditorActions actions) = 0;
};

}  // namespace zelvaro
