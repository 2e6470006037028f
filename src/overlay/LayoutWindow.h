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

// The on-screen form of one layout: a transparent, click-through layout window, one
// SectionWindow per section attached above it, and the editor bar window. It also keeps
// the layout's editing state.
class LayoutWindow : public LayoutOverlay {
  public:
    // Builds every window hidden, with content from `views`. Sections are numbered from 1 in
    // list order.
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
    void startEditing() override;
    void stopEditing() override;
    bool isEditing() const override { return isEditing_; }
    std::vector<std::shared_ptr<SectionOverlay>> sectionOverlays() const override;

    // A section's delete button: both of its windows go out and it leaves the layout; a
    // section that was there at the last save or cancel is kept for cancel to restore.
    // Adding, saving and cancelling belong to the editor and live with it.
    void removeSection(SectionWindow& sectionWindow);

    const std::map<int, SectionConfig>& sectionConfigs() const { return sectionConfigs_; }
    const std::vector<std::shared_ptr<SectionWindow>>& sectionWindows() const {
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
    PlatformWindow& window() const { return *window_; }
    PlatformWindow& editorBarWindow() const { return *editorBarWindow_; }

    // The screen a section window being made is placed on: the one under the pointer, read
    // once for all the sections made by the constructor (a round trip to the X server each).
    std::optional<Screen> screenForNewSection() const {
        return constructing_ ? constructionScreen_ : screenUnderPointer(screens_, pointer_);
    }

    Windowing& windowing() const { return windowing_; }
    OverlayViews& views() const { return views_; }
    const ScreenSource& screens() const { return screens_; }
    const PointerSource& pointer() const { return pointer_; }

  private:
    // Places both windows of a section from its committed geometry on `screen`.
    void placeSection(SectionWindow& sectionWindow, const std::optional<Screen>& screen);

    Windowing& windowing_;
    OverlayViews& views_;
    const ScreenSource& screens_;
    const PointerSource& pointer_;

    std::string name_;
    std::map<int, SectionConfig> sectionConfigs_;
    std::unique_ptr<PlatformWindow> window_;
    std::vector<std::shared_ptr<SectionWindow>> sectionWindows_;
    std::unique_ptr<PlatformWindow> editorBarWindow_;
    bool isEditing_ = false;
    bool constructing_ = true;
    std::optional<Screen> constructionScreen_;
    int numberI_ = 1;
    std::vector<std::shared_ptr<SectionWindow>> unsavedNewSectionWindows_;
    std::map<int, SectionConfig> unsavedNewSectionConfigs_;
    std::vector<std::shared_ptr<SectionWindow>> unsavedRemovedSectionWindows_;
};

}  // namespace zelvaro
