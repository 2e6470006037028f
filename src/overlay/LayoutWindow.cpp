/*
 * Runs the windows of one layout: an overlay window and an editor window for each section, a
 * container window and the editor bar. They are made on first need, and most methods either ask
 * for them or return when there are none. A section's number ties its config, its windows and the
 * bar's actions together. sectionConfigs_ holds the saved sections; additions and removals wait in
 * the unsaved lists until saveEdits() merges them and passes the result to the store, or
 * cancelEdits() takes them back. In frames y grows upwards.
 */
#include "overlay/LayoutWindow.h"

#include <algorithm>

#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/SectionGeometry.h"
#include "model/UserLayouts.h"
#include "platform/WindowSettings.h"

namespace zelvaro {

namespace {

constexpr Frame editorBarRect{0, 0, 400, 100};
// As small as a section gets from the keyboard: as from the mouse.
constexpr double smallestSide = 20;
// Half the circle behind a section's number in the editor, which sits in the section's middle.
constexpr double numberRadius = 75;

bool hasNumber(const std::vector<std::shared_ptr<SectionWindow>>& list, int number) {
    return std::any_of(list.begin(), list.end(),
                       [number](const auto& section) { return section->number() == number; });
}

auto firstWithNumber(const std::vector<std::shared_ptr<SectionWindow>>& list, int number) {
    return std::find_if(list.begin(), list.end(),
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
    // Numbers follow the order of the list and are not given out twice. The map sorts by them, so
    // a save writes the old sections in their old order and new ones at the end.
    for (const auto& config : sections) sectionConfigs_[numberI_++] = config;
}

void LayoutWindow::makeWindows() const {
    // Const so that readers such as snapTargets() can ask for the windows too. window_ stays set
    // after closing, so closed windows are not made a second time.
    if (!window_) const_cast<LayoutWindow*>(this)->makeWindowsNow();
}

void LayoutWindow::makeWindowsNow() {
    auto screen = screenUnderPointer(screens_, pointer_);
    constructionScreen_ = screen;
    constructing_ = true;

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
    bar.acceptsKeys = true;
    // The actions capture `this`, so the bar's view must not call them once this object is gone.
    editorBarWindow_ = windowing_.createWindow(bar, views_.editorBar(editorActions()));
    editorBarWindow_->hide();
    editorBarWindow_->setStackingLevel(editorBarLevel);

    for (const auto& [number, config] : sectionConfigs_)
        sectionWindows_.push_back(makeSection(number, config));

    window_->hide();
    editorBarWindow_->hide();
    constructing_ = false;
    // Closed before they were needed: they are made closed, and stay so.
    if (closed_) closeWindows();
}

LayoutOverlayFactory LayoutWindow::factory(Windowing& windowing, OverlayViews& views,
                                           const ScreenSource& screens,
                                           const PointerSource& pointer) {
    // The four objects are captured by reference and must outlive the returned factory.
    return [&windowing, &views, &screens, &pointer](const std::string& name,
                                                    const std::vector<SectionConfig>& sections) {
        return std::make_shared<LayoutWindow>(name, sections, windowing, views, screens, pointer);
    };
}

std::shared_ptr<SectionWindow> LayoutWindow::makeSection(int number, const SectionConfig& config) {
    return std::make_shared<SectionWindow>(
        number, *this, [this](SectionWindow& target) { removeSection(target); }, config);
}

void LayoutWindow::closeEditor() {
    // With a selection, closing goes through it; without one, hiding this layout's own windows is
    // all there is to do.
    if (selection_ != nullptr) {
        selection_->closeEditor();
    } else {
        stopEditing();
    }
}

// Also false before the windows are made, so callers that have tested it may use editorBarWindow_
// directly.
bool LayoutWindow::editorShown() const {
    return editorBarWindow_ != nullptr && editorBarWindow_->isVisible();
}

EditorActions LayoutWindow::editorActions() {
    EditorActions actions;
    actions.onNewSection = [this] { addSection(); };
    actions.onSave = [this] { saveEdits(); };
    actions.onCancel = [this] { cancelEdits(); };
    actions.onFocusOut = [this](int number, bool backwards) { focusAfter(number, backwards); };
    actions.onFocused = [this](int number) { bringForward(number); };
    actions.onMove = [this](int number, int right, int down) { moveSection(number, right, down); };
    actions.onResize = [this](int number, int wider, int taller) {
        resizeSection(number, wider, taller);
    };
    // Not removeSection() directly: the keyboard focus has to be handed on before the section
    // goes.
    actions.onDelete = [this](int number) { removeFocusedSection(number); };
    return actions;
}

// The pointer does not own the section; it is good only while one of the lists keeps the section
// alive.
SectionWindow* LayoutWindow::sectionNumbered(int number) const {
    auto found = firstWithNumber(sectionWindows_, number);
    return found == sectionWindows_.end() ? nullptr : found->get();
}

void LayoutWindow::focusWindow(int number, FocusEntry entry) {
    // Number 0 stands for the editor bar; a number that no section has is ignored.
    if (number == 0) {
        editorBarWindow_->takeFocus(entry);
    } else if (SectionWindow* section = sectionNumbered(number)) {
        section->editorWindow().takeFocus(entry);
    }
}

void LayoutWindow::focusAfter(int number, bool backwards) {
    if (!editorShown()) return;
    // Sections in number order, so the order does not change as they come forward.
    std::vector<int> chain;
    for (const auto& section : sectionWindows_) {
        if (section->editorWindow().isVisible()) chain.push_back(section->number());
    }
    std::sort(chain.begin(), chain.end());
    // The bar goes in after the sort, so that it follows the last section instead of coming first.
    chain.push_back(0);
    auto at = std::find(chain.begin(), chain.end(), number);
    const auto size = static_cast<std::ptrdiff_t>(chain.size());
    // Sections 2, 5 and 7 give the chain 2, 5, 7, 0. Forwards from 7 is index (2 + 1) % 4 = 3, the
    // bar, and from the bar (3 + 1) % 4 = 0, section 2. Backwards from 2 is (0 + 3) % 4 = 3, the
    // bar again. Adding size - 1 steps back without a negative index. A number that is not in the
    // chain counts as the bar.
    std::ptrdiff_t index = at == chain.end() ? size - 1 : at - chain.begin();
    index = (index + (backwards ? size - 1 : 1)) % size;
    focusWindow(chain[static_cast<std::size_t>(index)],
                backwards ? FocusEntry::last : FocusEntry::first);
}

void LayoutWindow::bringForward(int number) {
    SectionWindow* section = sectionNumbered(number);
    // A hidden window is left alone, since show() would bring it onto the screen.
    if (section == nullptr || !section->editorWindow().isVisible()) return;
    // Showing a shown window orders it front within its level.
    section->editorWindow().show();
}

void LayoutWindow::moveSection(int number, int right, int down) {
    SectionWindow* section = sectionNumbered(number);
    if (section == nullptr) return;
    Frame frame = section->editorWindow().frame();
    frame.x += right;
    // `down` is subtracted because y grows upwards.
    frame.y -= down;
    section->editorWindow().setFrame(frame);
}

void LayoutWindow::resizeSection(int number, int wider, int taller) {
    SectionWindow* section = sectionNumbered(number);
    if (section == nullptr) return;
    Frame frame = section->editorWindow().frame();
    // The top edge stays put and the bottom one moves. With y 100 and height 300 the top is 400;
    // 50 taller gives height 350 and y 50. The top is read before the height changes, and y is
    // worked out from the limited height, so a section at its smallest does not drift.
    const double top = frame.maxY();
    frame.width = std::max(smallestSide, frame.width + wider);
    frame.height = std::max(smallestSide, frame.height + taller);
    frame.y = top - frame.height;
    section->editorWindow().setFrame(frame);
}

void LayoutWindow::removeFocusedSection(int number) {
    SectionWindow* section = sectionNumbered(number);
    if (section == nullptr) return;
    // The next window is found while the section is still in the chain.
    focusAfter(number, false);
    removeSection(*section);
}

std::vector<Frame> LayoutWindow::snapTargets(const SectionWindow& moving) const {
    makeWindows();
    std::vector<Frame> targets;
    for (const Screen& screen : screens_.screens()) {
        targets.push_back(screen.frame);
        // Where panels take part of a screen, both its full edge and the edge of the free area can
        // be snapped to.
        if (screen.visibleFrame != screen.frame) targets.push_back(screen.visibleFrame);
    }
    for (const auto& section : sectionWindows_) {
        // The moving section is left out because its own edges, at distance zero, would win every
        // time.
        if (section.get() == &moving || !section->editorWindow().isVisible()) continue;
        targets.push_back(section->editorWindow().frame());
    }
    return targets;
}

// Closes the windows but keeps the object: a removal can come through the callback the section
// itself was given, and destroying it there would end the object inside its own call. A later add,
// save or cancel releases it.
void LayoutWindow::retire(std::shared_ptr<SectionWindow> sectionWindow) {
    if (!sectionWindow) return;
    sectionWindow->window().close();
    sectionWindow->editorWindow().close();
    retired_.push_back(std::move(sectionWindow));
}

void LayoutWindow::limitInput(SectionWindow& sectionWindow, const std::optional<Screen>& screen) {
    // The parts of a section over the desktop's panels let clicks through to them, so that a
    // section never hides the tray icon (and the panel with it) while the editor is open.
    std::optional<Frame> area;
    // Without a screen, or without panels on it, no area is set and the whole window takes input.
    if (screen && screen->visibleFrame != screen->frame) area = screen->visibleFrame;
    sectionWindow.editorWindow().setInputArea(area);
}

Frame LayoutWindow::cutToScreens(const Frame& frame, const std::optional<Screen>& screen) const {
    const std::optional<Frame> desktop = desktopFrame(screens_.screens());
    // The whole desktop comes first, so a section may reach over the edge of its own screen. The
    // given screen and then the fixed fallback serve when no screens are listed.
    const Frame bounds = desktop ? *desktop : screen ? screen->frame : fallbackScreenFrame;
    return boundedFrame(frame, bounds);
}

Frame LayoutWindow::shownSectionFrame(const SectionConfig& section,
                                      const std::optional<Screen>& screen) const {
    return cutToScreens(sectionFrame(section, screen), screen);
}

Frame LayoutWindow::overlaySectionFrame(const SectionConfig& section,
                                        const std::optional<Screen>& screen) const {
    // Only the overlay's window gets the spacing. saveEdits() reads sections back from the editor
    // window's frame, and a spacing in there would be saved as part of the section.
    const int spacing = selection_ != nullptr ? selection_->settings().sectionSpacing() : 0;
    return cutToScreens(spacedSectionFrame(section, screen, spacing), screen);
}

void LayoutWindow::placeSection(SectionWindow& sectionWindow, const std::optional<Screen>& screen) {
    sectionWindow.window().setFrame(overlaySectionFrame(sectionWindow.sectionConfig(), screen));
    sectionWindow.editorWindow().setFrame(shownSectionFrame(sectionWindow.sectionConfig(), screen));
}

void LayoutWindow::show() {
    makeWindows();
    window_->show();
    editorBarWindow_->hide();
    // One reading of the pointer for the whole placement, so every section lands on the same
    // screen even if the pointer crosses an edge meanwhile.
    auto screen = screenUnderPointer(screens_, pointer_);
    if (screen) window_->setFrame(screen->visibleFrame);
    for (const auto& section : sectionWindows_) {
        section->editorWindow().hide();
        // Placed while still hidden, so that it does not appear at its old place first.
        placeSection(*section, screen);
        section->window().show();
    }
}

void LayoutWindow::hide() {
    // Windows not made yet are hidden already.
    if (!window_) return;
    for (const auto& section : sectionWindows_) {
        // The next show starts with every section alike.
        section->setHighlighted(false);
        section->window().hide();
        section->editorWindow().hide();
    }
    window_->hide();
    editorBarWindow_->hide();
}

// Leaves the container window, the editor windows and the highlights as they are, unlike hide().
void LayoutWindow::hideSectionWindows() {
    if (!window_) return;
    for (const auto& section : sectionWindows_) section->window().hide();
}

void LayoutWindow::prepare() {
    // While editing, the editor windows hold the user's unsaved frames: nothing is moved.
    if (closed_ || editorShown()) return;
    makeWindows();
    // Only the overlay's windows: the editor's are rare and shown without a race to win.
    std::vector<SectionWindow*> hidden;
    for (const auto& section : sectionWindows_) {
        // A section already on screen is skipped, or the tour of the screens below would visibly
        // move it.
        if (section->window().isVisible()) continue;
        section->window().prepare();
        hidden.push_back(section.get());
    }
    if (hidden.empty()) return;
    // Placed once on every screen, so that what each size needs (its pictures) is made now
    // and not at the first show there; the screen under the pointer last.
    const auto place = [&](const std::optional<Screen>& screen) {
        for (SectionWindow* section : hidden)
            section->window().setFrame(overlaySectionFrame(section->sectionConfig(), screen));
    };
    for (const Screen& screen : screens_.screens()) place(screen);
    place(screenUnderPointer(screens_, pointer_));
}

void LayoutWindow::closeWindows() {
    // Set before the test, so that a layout closed before its windows exist has them closed as
    // soon as they are made.
    closed_ = true;
    if (!window_) return;
    for (const auto& section : sectionWindows_) {
        section->window().close();
        section->editorWindow().close();
    }
    window_->close();
    editorBarWindow_->close();
}

void LayoutWindow::startEditing() {
    makeWindows();
    window_->show();
    auto screen = screenUnderPointer(screens_, pointer_);
    if (screen) window_->setFrame(screen->visibleFrame);
    for (const auto& section : sectionWindows_) {
        // Without a screen the editor windows stay where they were last placed.
        if (screen) placeSection(*section, screen);
        limitInput(*section, screen);
        section->editorWindow().show();
        section->editorWindow().setStackingLevel(sectionEditorLevel);
        section->window().hide();
    }
    editorBarWindow_->show();
    editorBarWindow_->setStackingLevel(editorBarLevel);
    // Centred after the sections are placed, because keepBarOffNumbers() compares the frames of
    // both.
    editorBarWindow_->center();
    if (screen) keepBarOffNumbers(screen->visibleFrame);
}

void LayoutWindow::keepBarOffNumbers(const Frame& area) {
    // The bar's window has room above and below its row; the row must not hide a number.
    Frame bar = editorBarWindow_->frame();
    for (const auto& section : sectionWindows_) {
        const Frame frame = section->editorWindow().frame();
        const double x = frame.x + frame.width / 2;
        const double y = frame.y + frame.height / 2;
        // Overlap of the bar with the square around the number. For a number at y 500 and a bar
        // from 450 to 550 the y test holds: 575 > 450 and 425 < 550.
        const bool under = x + numberRadius > bar.minX() && x - numberRadius < bar.maxX() &&
                           y + numberRadius > bar.minY() && y - numberRadius < bar.maxY();
        if (!under) continue;
        // Just above the number, or just below it where the screen ends first.
        const double above = y + numberRadius;
        // With the number at y 500 and a bar 100 high, `above` is 575. The bar moves there if the
        // area reaches at least 675, otherwise to 500 - 75 - 100 = 325.
        bar.y = above + bar.height <= area.maxY() ? above : y - numberRadius - bar.height;
    }
    if (bar != editorBarWindow_->frame()) editorBarWindow_->setFrame(bar);
}

void LayoutWindow::takeKeyboard() {
    if (editorShown()) editorBarWindow_->takeFocus(FocusEntry::first);
}

void LayoutWindow::stopEditing() {
    // Only hides: the lists of unsaved additions and removals are kept, so a later save or cancel
    // still finds them.
    if (!window_) return;
    for (const auto& section : sectionWindows_) section->editorWindow().hide();
    window_->hide();
    editorBarWindow_->hide();
}

std::vector<std::shared_ptr<SectionOverlay>> LayoutWindow::sectionOverlays() const {
    makeWindows();
    return {sectionWindows_.begin(), sectionWindows_.end()};
}

void LayoutWindow::removeSection(SectionWindow& sectionWindow) {
    makeWindows();
    // Keep the object alive while it leaves the lists that own it.
    std::shared_ptr<SectionWindow> keep;
    for (const auto& section : sectionWindows_) {
        if (section.get() == &sectionWindow) keep = section;
    }
    sectionWindow.window().hide();
    sectionWindow.editorWindow().hide();
    int number = sectionWindow.number();
    sectionConfigs_.erase(number);
    unsavedNewSectionConfigs_.erase(number);
    // Asked before the number is taken out of the list, after which it would always be false.
    bool addedSinceSave = hasNumber(unsavedNewSectionWindows_, number);
    removeNumber(sectionWindows_, number);
    removeNumber(unsavedNewSectionWindows_, number);
    // A section that was there at the last save is kept aside so that cancelEdits() can bring it
    // back. One added since then has nothing to go back to and is retired at once.
    if (!addedSinceSave && keep) {
        unsavedRemovedSectionWindows_.push_back(keep);
    } else {
        retire(std::move(keep));
    }
}

void LayoutWindow::addSection() {
    makeWindows();
    // Cleared at the start of an add, save or cancel, so that sections retired during that same
    // call live on until a later one.
    retired_.clear();
    const int number = numberI_;
    auto section = makeSection(number, defaultSection);
    sectionWindows_.push_back(section);
    ++numberI_;
    limitInput(*section, screenUnderPointer(screens_, pointer_));
    section->editorWindow().show();
    unsavedNewSectionWindows_.push_back(section);
    // Kept out of sectionConfigs_ until a save, so that cancelling only has to forget it.
    unsavedNewSectionConfigs_[number] = defaultSection;
}

void LayoutWindow::saveEdits() {
    makeWindows();
    retired_.clear();
    auto screen = screenUnderPointer(screens_, pointer_);
    // Sections are stored relative to a screen's visible area. With no screen nothing is saved,
    // the editor stays open and the edits stay pending.
    if (!screen) return;
    for (const auto& [number, config] : unsavedNewSectionConfigs_) {
        if (hasNumber(unsavedNewSectionWindows_, number)) sectionConfigs_[number] = config;
    }
    for (auto& [number, config] : sectionConfigs_) {
        auto found = firstWithNumber(sectionWindows_, number);
        if (found == sectionWindows_.end()) continue;
        SectionWindow& section = **found;
        // `config` refers to the entry in the map, so this updates sectionConfigs_ itself, and the
        // list built below holds the new values.
        config = sectionFromFrame(section.editorWindow().frame(), screen->visibleFrame);
        section.setSectionConfig(config);
        // Moves the overlay's window to the edited place as well; until now only the editor's
        // window had been there.
        placeSection(section, screen);
    }
    std::vector<SectionConfig> sections;
    sections.reserve(sectionConfigs_.size());
    for (const auto& [number, config] : sectionConfigs_) sections.push_back(config);
    // The store finds the layout by name, so name_ has to be the name it is stored under.
    if (selection_ != nullptr) selection_->layouts().replaceSections(name_, sections);
    unsavedNewSectionConfigs_.clear();
    unsavedNewSectionWindows_.clear();
    // Deleted sections are gone for good now.
    for (auto& section : unsavedRemovedSectionWindows_) retire(std::move(section));
    unsavedRemovedSectionWindows_.clear();
    closeEditor();
}

void LayoutWindow::cancelEdits() {
    makeWindows();
    retired_.clear();
    // Closed before anything is restored, so the sections do not jump back in view of the user.
    closeEditor();
    for (auto& section : unsavedRemovedSectionWindows_) {
        sectionConfigs_[section->number()] = section->sectionConfig();
        // Added at the end, so this list may no longer be in number order; focusAfter() sorts for
        // that reason, and the other lookups search by number.
        sectionWindows_.push_back(std::move(section));
    }
    unsavedRemovedSectionWindows_.clear();
    auto screen = screenUnderPointer(screens_, pointer_);
    // Undoes moves and resizes by placing each section by its saved config again. Sections added
    // since the last save are not in this map and are dropped below.
    for (const auto& [number, config] : sectionConfigs_) {
        auto found = firstWithNumber(sectionWindows_, number);
        if (found == sectionWindows_.end()) continue;
        (*found)->setSectionConfig(config);
        placeSection(**found, screen);
    }
    for (auto& added : unsavedNewSectionWindows_) {
        removeNumber(sectionWindows_, added->number());
        // The number is read before the move, which leaves an empty pointer in the list until it
        // is cleared.
        retire(std::move(added));
    }
    unsavedNewSectionConfigs_.clear();
    unsavedNewSectionWindows_.clear();
}

}  // namespace zelvaro
