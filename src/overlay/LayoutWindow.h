#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/LayoutOverlay.h"
#include "model/SectionConfig.h"
#include "model/SectionGeometry.h"
#include "overlay/OverlayViews.h"
#include "overlay/SectionWindow.h"
#include "platform/PlatformWindow.h"
#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/Windowing.h"

namespace zelvaro {

class LayoutSelection;

// The on-screen form of one layout: a transparent, click-through layout window, one
// SectionWindow per section attached above it, and the editor bar window. The windows are made when
// first needed: most layouts are never shown in a session, and making every layout's windows at
// launch made the start-up grow with the layouts.
class LayoutWindow : public LayoutOverlay {
  public:
    // Takes the sections, numbered from 1 in list order; every window is made hidden, with
    // content from `views`, at the first call that needs one.
    LayoutWindow(std::string name, const std::vector<SectionConfig>& sections, Windowing& windowing,
                 OverlayViews& views, const ScreenSource& screens, const PointerSource& pointer);
    LayoutWindow(const LayoutWindow&) = delete;
    LayoutWindow& operator=(const LayoutWindow&) = delete;

    // Makes layout windows on these services, for the layout store.
    static LayoutOverlayFactory factory(Windowing& windowing, OverlayViews& views,
                                        const ScreenSource& screens, const PointerSource& pointer);

    void setName(const std::string& name) override { name_ = name; }
    const std::string& name() const override { return name_; }
    void show() override;
    void hide() override;
    void hideSectionWindows() override;
    void closeWindows() override;
    void prepare() override;
    void startEditing() override;
    void stopEditing() override;
    // On the bar's first button, so that it reorders no section.
    void takeKeyboard() override;
    void attach(LayoutSelection& selection) override { selection_ = &selection; }
    std::vector<std::shared_ptr<SectionOverlay>> sectionOverlays() const override;

    // "New Section": a section of half the screen's size in the middle of the screen under
    // the pointer, shown above the others; it enters sectionConfigs when saved.
    void addSection();
    // A section's delete button: both of its windows go out and it leaves the layout; a
    // section that was there at the last save or cancel is kept for cancel to restore.
    void removeSection(SectionWindow& sectionWindow);
    // "Save": the editor windows' frames, measured on the screen under the pointer, become
    // the sections, which the attached selection's store writes; then the editor closes. Does
    // nothing without a screen under the pointer.
    void saveEdits();
    // "Cancel": the editor closes, deleted sections come back (at the end of the list),
    // moves and resizes are undone and added sections leave.
    void cancelEdits();
    // What the bar's buttons and the editor's keys call.
    EditorActions editorActions();
    // The keyboard in the editor. The focus goes round the shown sections, in number order,
    // then the bar; a section that takes it comes in front of the others.
    void focusAfter(int number, bool backwards);
    void bringForward(int number);
    // By screen pixels (down is down on the screen); a resize keeps the top-left corner and
    // leaves each side at least 20 pixels long.
    void moveSection(int number, int right, int down);
    void resizeSection(int number, int wider, int taller);
    // Delete on a section: it goes as by its button, and the next window takes the focus.
    void removeFocusedSection(int number);
    // The frames an editor window being moved or resized snaps to: every screen's full and
    // visible frame and the other shown editor windows.
    std::vector<Frame> snapTargets(const SectionWindow& moving) const;

    const std::map<int, SectionConfig>& sectionConfigs() const { return sectionConfigs_; }
    const std::vector<std::shared_ptr<SectionWindow>>& sectionWindows() const {
        makeWindows();
        return sectionWindows_;
    }
    const std::vector<std::shared_ptr<SectionWindow>>& unsavedNewSectionWindows() const {
        return unsavedNewSectionWindows_;
    }
    const std::map<int, SectionConfig>& unsavedNewSectionConfigs() const {
        return unsavedNewSectionConfigs_;
    }
    const std::vector<std::shared_ptr<SectionWindow>>& unsavedRemovedSectionWindows() const {
        return unsavedRemovedSectionWindows_;
    }
    int numberI() const { return numberI_; }
    PlatformWindow& window() const {
        makeWindows();
        return *window_;
    }
    PlatformWindow& editorBarWindow() const {
        makeWindows();
        return *editorBarWindow_;
    }
    // Whether the windows have been made.
    bool hasWindows() const { return window_ != nullptr; }

    // The screen a section window being made is placed on: the one under the pointer, read
    // once for all the sections made together (a round trip to the X server each).
    std::optional<Screen> screenForNewSection() const {
        return constructing_ ? constructionScreen_ : screenUnderPointer(screens_, pointer_);
    }

    // Where a section is shown on `screen`: its frame there, cut to the screens (the file may
    // hold any size, and a window's pictures take memory by its area).
    Frame shownSectionFrame(const SectionConfig& section,
                            const std::optional<Screen>& screen) const;
    // Where a section's overlay window is shown on `screen` during a drag: as above, with the
    // settings' space between sections left around it, which is where a dropped window goes.
    // The editor shows the sections whole, since it edits them.
    Frame overlaySectionFrame(const SectionConfig& section,
                              const std::optional<Screen>& screen) const;

    Windowing& windowing() const { return windowing_; }
    OverlayViews& views() const { return views_; }
    const ScreenSource& screens() const { return screens_; }
    const PointerSource& pointer() const { return pointer_; }

  private:
    // The editor's windows are up (its bar stands for them).
    bool editorShown() const;
    // A section of this layout by its number; null when it has none of that number.
    SectionWindow* sectionNumbered(int number) const;
    // Gives the focus to section `number`, or the bar for 0.
    void focusWindow(int number, FocusEntry entry);
    // Through the attached selection, so that it knows; without one, only the windows go.
    void closeEditor();
    // Closes the windows of a section that leaves the layout for good; the object itself goes
    // at the next edit, since its own button or key may be what called.
    void retire(std::shared_ptr<SectionWindow> sectionWindow);
    std::shared_ptr<SectionWindow> makeSection(int number, const SectionConfig& config);
    // Makes the layout window, the bar and a window pair per section, all hidden, once. The
    // windows are what the layout shows, not part of its value, hence const.
    void makeWindows() const;
    void makeWindowsNow();

    // Moves the centred bar off the numbers of the sections under it, within `area`.
    void keepBarOffNumbers(const Frame& area);
    // The editor window of a section takes clicks only within the work area of `screen`.
    void limitInput(SectionWindow& sectionWindow, const std::optional<Screen>& screen);
    // `frame` cut to the screens' bounding box (`screen`'s frame without screens).
    Frame cutToScreens(const Frame& frame, const std::optional<Screen>& screen) const;
    // Places both windows of a section from its committed geometry on `screen`.
    void placeSection(SectionWindow& sectionWindow, const std::optional<Screen>& screen);

    Windowing& windowing_;
    OverlayViews& views_;
    const ScreenSource& screens_;
    const PointerSource& pointer_;
    LayoutSelection* selection_ = nullptr;

    std::string name_;
    std::map<int, SectionConfig> sectionConfigs_;
    std::unique_ptr<PlatformWindow> window_;
    std::vector<std::shared_ptr<SectionWindow>> sectionWindows_;
    std::unique_ptr<PlatformWindow> editorBarWindow_;
    bool constructing_ = false;
    bool closed_ = false;
    std::optional<Screen> constructionScreen_;
    int numberI_ = 1;
    std::vector<std::shared_ptr<SectionWindow>> unsavedNewSectionWindows_;
    std::map<int, SectionConfig> unsavedNewSectionConfigs_;
    std::vector<std::shared_ptr<SectionWindow>> unsavedRemovedSectionWindows_;
    std::vector<std::shared_ptr<SectionWindow>> retired_;
};

}  // namespace zelvaro
