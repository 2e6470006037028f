/*
 * Builds the pair of windows that stand for one section and ties them to the layout that owns the
 * section. The constructor asks the layout for the screen and frames, has its views draw the
 * content, and attaches both windows above the layout's own. Later highlighting travels through
 * the shared view state, and deletion goes back through the callback.
 */
#include "overlay/SectionWindow.h"

#include "model/SectionGeometry.h"
#include "overlay/EdgeSnapping.h"
#include "overlay/LayoutWindow.h"
#include "platform/WindowSettings.h"

namespace zelvaro {

SectionWindow::SectionWindow(int number, LayoutWindow& layoutWindow, DeleteCallback onDelete,
                             SectionConfig sectionConfig)
    : number_(number),
      layoutWindow_(layoutWindow),
      onDelete_(std::move(onDelete)),
      sectionConfig_(sectionConfig) {
    // Read once, so both windows are placed on the same screen even if the pointer moves
    // meanwhile.
    const std::optional<Screen> screen = layoutWindow_.screenForNewSection();

    WindowSettings overlay;
    overlay.contentRect = layoutWindow_.overlaySectionFrame(sectionConfig_, screen);
    overlay.title = "Zelva Section";
    overlay.level = sectionOverlayLevel;
    overlay.borderless = true;
    overlay.ignoresMouseEvents = true;
    window_ = layoutWindow_.windowing().createWindow(
        overlay, layoutWindow_.views().sectionView(number_, viewState_));
    window_->attachAbove(layoutWindow_.window());

    WindowSettings editor;
    editor.contentRect = layoutWindow_.shownSectionFrame(sectionConfig_, screen);
    editor.title = "Zelva Editor Section";
    editor.level = sectionEditorLevel;
    editor.borderless = false;
    editor.movableByBackground = true;
    editor.acceptsKeys = true;
    // The window owns the callbacks and this object owns the window, so `this` outlives them.
    editorWindow_ = layoutWindow_.windowing().createWindow(
        editor, layoutWindow_.views().editorSectionView(
                    number_, [this] { deleteSection(); }, layoutWindow_.editorActions()));
    editorWindow_->attachAbove(layoutWindow_.window());
    // Targets are gathered afresh at each placement, so snapping follows the other windows as they
    // move; a free placement keeps its frame unchanged.
    editorWindow_->setPlacementAdjuster([this](const UserPlacement& placement) {
        if (placement.freely) return placement.frame;
        return snapEdges(placement.frame, placement.edges, layoutWindow_.snapTargets(*this));
    });

    window_->hide();
    editorWindow_->hide();
}

void SectionWindow::deleteSection() {
    // An empty callback makes deletion a no-op.
    if (onDelete_) onDelete_(*this);
}

}  // namespace zelvaro
