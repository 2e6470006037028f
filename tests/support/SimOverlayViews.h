#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "overlay/OverlayViews.h"
#include "support/SimWindow.h"

namespace zelvaro {

// The overlay's views for tests: each content only records what it was made as, so a test
// can read a SimWindow's view and press the buttons that the view would draw.
class SimOverlayViews : public OverlayViews {
  public:
    struct View : WindowContent {
        std::string kind;  // "sectionView", "editorSectionView" or "editorBar"
        int number = 0;    // the section's number; 0 for the editor bar
        std::function<void()> onDelete;
        EditorActions actions;                    // editor views and the bar
        std::shared_ptr<SectionViewState> state;  // a section view's, else null
    };

    std::unique_ptr<WindowContent> sectionView(int number,
                                               std::shared_ptr<SectionViewState> state) override {
        auto view = make("sectionView", number, {});
        static_cast<View&>(*view).state = std::move(state);
        return view;
    }
    std::unique_ptr<WindowContent> editorSectionView(int number, std::function<void()> onDelete,
                                                     EditorActions actions) override {
        return make("editorSectionView", number, std::move(onDelete), std::move(actions));
    }
    std::unique_ptr<WindowContent> editorBar(EditorActions actions) override {
        return make("editorBar", 0, {}, std::move(actions));
    }

    // The view a window shows; null when it shows none or one not made here.
    static const View* viewOf(const SimWindow& window) {
        return dynamic_cast<const View*>(window.content());
    }
    // The user presses the delete button of the window's view, when it has one.
    static void pressDelete(const SimWindow& window) {
        const View* view = viewOf(window);
        if (view && view->onDelete) view->onDelete();
    }

  private:
    static std::unique_ptr<WindowContent> make(std::string kind, int number,
                                               std::function<void()> onDelete,
                                               EditorActions actions = {}) {
        auto view = std::make_unique<View>();
        view->kind = std::move(kind);
        view->number = number;
        view->onDelete = std::move(onDelete);
        view->actions = std::move(actions);
        return view;
    }
};

}  // namespace zelvaro
