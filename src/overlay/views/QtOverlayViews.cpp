#include "overlay/views/QtOverlayViews.h"

#include <QHBoxLayout>
#include <QPointer>
#include <utility>

#include "overlay/views/EditorBarView.h"
#include "overlay/views/EditorSectionView.h"
#include "overlay/views/SectionView.h"
#include "platform/qt/AccessibleWindows.h"
#include "platform/qt/QtWindowContent.h"

namespace zelvaro {

QtOverlayViews::QtOverlayViews() {
    SectionView::loadNumberFont();
    AccessibleWindows::install();
}

std::unique_ptr<WindowContent> QtOverlayViews::sectionView(
    int number, std::shared_ptr<SectionViewState> state) {
    return std::make_unique<QtWindowContent>(
        [number, state = std::move(state)](bool composited, NativeWindowLayer* native) -> QWidget* {
            auto* view = new SectionView(number, native);
            if (!composited) view->setShaped(true);
            if (state) {
                view->setHighlighted(state->highlighted());
                // The state lives with the section window, which may outlast its widget.
                state->setOnChange([view = QPointer<SectionView>(view), state = state.get()] {
                    if (view) view->setHighlighted(state->highlighted());
                });
            }
            return view;
        });
}

std::unique_ptr<WindowContent> QtOverlayViews::editorSectionView(int number,
                                                                 std::function<void()> onDelete,
                                                                 EditorActions actions) {
    return std::make_unique<QtWindowContent>(
        [number, onDelete = std::move(onDelete), actions = std::move(actions)](
            bool composited, NativeWindowLayer*) -> QWidget* {
            auto* view = new EditorSectionView;
            view->onDelete = onDelete;
            view->actions = actions;
            view->setNumber(number);
            // Nothing shows through: the number is drawn to read well on the window's colour.
            if (!composited) view->setOpaque(true);
            // Without a compositor the view is not shaped to its outline, unlike the overlay:
            // the user drags a section by its body, so all of it must take the press.
            return view;
        });
}

std::unique_ptr<WindowContent> QtOverlayViews::editorBar(EditorActions actions) {
    return std::make_unique<QtWindowContent>(
        [actions = std::move(actions)](bool composited, NativeWindowLayer* native) -> QWidget* {
            return new EditorBarView(actions, composited, native);
        });
}

}  // namespace zelvaro
