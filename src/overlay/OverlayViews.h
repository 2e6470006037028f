#pragma once

#include <functional>
#include <memory>

#include "overlay/SectionViewState.h"
#include "platform/WindowContent.h"

namespace zelvaro {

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
    // A section's editor view, whose delete button calls `onDelete`.
    virtual std::unique_ptr<WindowContent> editorSectionView(int number,
                                                             std::function<void()> onDelete) = 0;
    // The editor bar; until the editor's bar view exists it draws only the bar's background.
    virtual std::unique_ptr<WindowContent> editorBar() = 0;
};

}  // namespace zelvaro
