#include "overlay/LayoutWindow.h"

#include <algorithm>

#include "model/SectionGeometry.h"
#include "platform/WindowSettings.h"

namespace zelvaro {

namespace {

constexpr Frame editorBarRect{0, 0, 400, 100};

bool hasNumber(const std::vector<std::shared_ptr<SectionWindow>>& list, int number) {
    return std::any_of(list.begin(), list.end(),
                       [number](const auto& section) { return section->number() == number; });
}

void removeNumber(std::vector<std::shared_ptr<SectionWindow>>& list, int number) {
    std::erase_if(list, [number](const auto& section) { return section->number() == number; });
}

}  // namespace

LayoutWindow::LayoutWindow(std::string name, const std::vector<SectionConfig>& sections,
                           Windowing& windowing, OverlayViews& views, const ScreenSource& screens,
                           const PointerSource& pointer)
    : windowing_(windowing),
      views_(views),
      screens_(screens),
      pointer_(pointer),
      name_(std::move(name)) {
    auto screen = screenUnderPointer(screens_, pointer_);
    constructionScreen_ = screen;

    WindowSettings layout;
    layout.contentRect = screen ? screen->frame : fallbackScreenFrame;
    layout.title = "Zelva Layout";
    layout.level = layoutWindowLevel;
    layout.borderless = true;
    layout.ignoresMouseEvents = true;
    // Draws nothing: it only holds the section windows above it.
    window_ = windowing_.createWindow(layout, nullptr);

    WindowSettings bar;
    bar.contentRect = editorBarRect;
    bar.title = "Zelva Seciton Editor Bar";
    bar.level = editorBarLevel;
    bar.borderless = false;
    bar.movableByBackground = true;
    editorBarWindow_ = windowing_.createWindow(bar, views_.editorBar());
    editorBarWindow_->orderOut();
    editorBarWindow_->setLevel(editorBarLevel);

    for (const auto& config : sections) {
        auto section = std::make_shared<SectionWindow>(
            numberI_, *this, [this](SectionWindow& target) { removeSection(target); }, config);
        sectionConfigs_[numberI_] = config;
        sectionWindows_.push_back(std::move(section));
        ++numberI_;
    }

    window_->orderOut();
    editorBarWindow_->orderOut();
    constructing_ = false;
}

LayoutOverlayFactory LayoutWindow::factory(Windowing& windowing, OverlayViews& views,
                                           const ScreenSource& screens,
                                           const PointerSource& pointer) {
    return [&windowing, &views, &screens, &pointer](const std::string& name,
                                                    const std::vector<SectionConfig>& sections) {
        return std::make_shared<LayoutWindow>(name, sections, windowing, views, screens, pointer);
    };
}

void LayoutWindow::placeSection(SectionWindow& sectionWindow, const std::optional<Screen>& screen) {
    Frame rect = sectionFrame(sectionWindow.sectionConfig(), screen);
    sectionWindow.window().setFrame(rect);
    sectionWindow.editorWindow().setFrame(rect);
}

void LayoutWindow::show() {
    window_->orderFront();
    editorBarWindow_->orderOut();
    // One reading of the pointer for the whole placement, so every section lands on the same
    // screen even if the pointer crosses an edge meanwhile.
    auto screen = screenUnderPointer(screens_, pointer_);
    if (screen) window_->setFrame(screen->visibleFrame);
    for (const auto& section : sectionWindows_) {
        section->editorWindow().orderOut();
        placeSection(*section, screen);
        section->window().orderFront();
    }
}

void LayoutWindow::hide() {
    for (const auto& section : sectionWindows_) {
        // The next show starts with every section alike.
        section->setHighlighted(false);
        section->window().orderOut();
        section->editorWindow().orderOut();
    }
    window_->orderOut();
    editorBarWindow_->orderOut();
}

void LayoutWindow::hideSectionWindows() {
    for (const auto& section : sectionWindows_) section->window().orderOut();
}

void LayoutWindow::closeWindows() {
    for (const auto& section : sectionWindows_) {
        section->window().close();
        section->editorWindow().close();
    }
    window_->close();
    editorBarWindow_->close();
}

void LayoutWindow::startEditing() {
    isEditing_ = true;
    window_->orderFront();
    auto screen = screenUnderPointer(screens_, pointer_);
    if (screen) window_->setFrame(screen->visibleFrame);
    for (const auto& section : sectionWindows_) {
        // Without a screen the editor windows stay where they were last placed.
        if (screen) placeSection(*section, screen);
        section->editorWindow().orderFront();
        section->editorWindow().setLevel(sectionEditorLevel);
        section->window().orderOut();
    }
    editorBarWindow_->orderFront();
    editorBarWindow_->setLevel(editorBarLevel);
    editorBarWindow_->center();
}

void LayoutWindow::stopEditing() {
    isEditing_ = false;
    for (const auto& section : sectionWindows_) section->editorWindow().orderOut();
    window_->orderOut();
    editorBarWindow_->orderOut();
}

std::vector<std::shared_ptr<SectionOverlay>> LayoutWindow::sectionOverlays() const {
    return {sectionWindows_.begin(), sectionWindows_.end()};
}

void LayoutWindow::removeSection(SectionWindow& sectionWindow) {
    // Keep the object alive while it leaves the lists that own it.
    std::shared_ptr<SectionWindow> keep;
    for (const auto& section : sectionWindows_) {
        if (section.get() == &sectionWindow) keep = section;
    }
    sectionWindow.window().orderOut();
    sectionWindow.editorWindow().orderOut();
    int number = sectionWindow.number();
    sectionConfigs_.erase(number);
    unsavedNewSectionConfigs_.erase(number);
    bool addedSinceSave = hasNumber(unsavedNewSectionWindows_, number);
    removeNumber(sectionWindows_, number);
    removeNumber(unsavedNewSectionWindows_, number);
    if (!addedSinceSave && keep) unsavedRemovedSectionWindows_.push_back(keep);
}

}  // namespace zelvaro
