#pragma once

#include "overlay/OverlayViews.h"

namespace zelvaro {

// The overlay's views drawn with Qt Widgets, each made when its window is first needed.
class QtOverlayViews : public OverlayViews {
  public:
    // Loads the sections' font, at launch rather than at the first show (with a
    // QGuiApplication; without one there is nothing to load yet), and puts in place how the
    // windows show to a screen reader.
    QtOverlayViews();
    std::unique_ptr<WindowContent> sectionView(int number,
                                               std::shared_ptr<SectionViewState> state) override;
    std::unique_ptr<WindowContent> editorSectionView(int number, std::function<void()> onDelete,
                                                     EditorActions actions) override;
    std::unique_ptr<WindowContent> editorBar(EditorActions actions) override;
};

}  // namespace zelvaro
