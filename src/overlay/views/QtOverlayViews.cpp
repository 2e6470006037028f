#include "overlay/views/QtOverlayViews.h"

#include <QHBoxLayout>
#include <QPointer>
#include <utility>

#include "overlay/views/BlurredWindowBackground.h"
#include "overlay/views/EditorSectionView.h"
#include "overlay/views/SectionView.h"
#include "platform/qt/QtWindowContent.h"

namespace zelvaro {

std::unique_ptr<WindowContent> QtOverlayViews::sectionView(
    int number, std::shared_ptr<SectionViewState> state) {
    return std::make_unique<QtWindowContent>(
        [number, state = std::move(state)](bool composited) -> QWidget* {
            auto* view = new SectionView(number);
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
                                                                 std::function<void()> onDelete) {
    return std::make_unique<QtWindowContent>(
        [number, onDelete = std::move(onDelete)](bool composited) -> QWidget* {
            auto* view = new EditorSectionView;
            view->onDelete = onDelete;
            view->number = number;
            view->label().setText(QString::number(number));
            view->layoutChildren();
            if (!composited) view->setShaped(true);
            return view;
        });
}

std::unique_ptr<WindowContent> QtOverlayViews::editorBar() {
    return std::make_unique<QtWindowContent>([](bool) -> QWidget* {
        // The bar's background, inset from the sides like the bar's row.
        auto* host = new QWidget;
        auto* layout = new QHBoxLayout(host);
        layout->setContentsMargins(7, 0, 7, 0);
        layout->addWidget(new BlurredWindowBackground);
        return host;
    });
}

}  // namespace zelvaro
