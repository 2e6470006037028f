#pragma once

#include <functional>
#include <memory>

#include "model/LayoutOverlay.h"
#include "model/SectionConfig.h"
#include "overlay/SectionViewState.h"
#include "platform/PlatformWindow.h"

namespace zelvaro {

class LayoutWindow;

// One section of a layout on screen: an overlay window shown during a drag and an editor
// window shown in the editor, both of the section's frame and attached above the layout's
// window.
class SectionWindow : public SectionOverlay {
  public:
    using DeleteCallback = std::function<void(SectionWindow&)>;

    // Builds both windows on the screen under the pointer and leaves them hidden.
    SectionWindow(int number, LayoutWindow& layoutWindow, DeleteCallback onDelete,
                  SectionConfig sectionConfig);
    SectionWindow(const SectionWindow&) = delete;
    SectionWindow& operator=(const SectionWindow&) = delete;

    int number() const { return number_; }
    PlatformWindow& window() const { return *window_; }
    PlatformWindow& editorWindow() const { return *editorWindow_; }
    LayoutWindow& layoutWindow() const { return layoutWindow_; }
    // The geometry as last committed; show and startEditing place both windows from it.
    const SectionConfig& sectionConfig() const { return sectionConfig_; }
    void setSectionConfig(const SectionConfig& config) { sectionConfig_ = config; }
    // What the editor view's delete button does.
    void deleteSection();

    int sectionNumber() const override { return number_; }
    Frame overlayFrame() const override { return window_->frame(); }
    void setHighlighted(bool highlighted) override { viewState_->setHighlighted(highlighted); }
    bool isHighlighted() const { return viewState_->highlighted(); }

  private:
    int number_;
    LayoutWindow& layoutWindow_;
    DeleteCallback onDelete_;
    SectionConfig sectionConfig_;
    std::shared_ptr<SectionViewState> viewState_ = std::make_shared<SectionViewState>();
    std::unique_ptr<PlatformWindow> window_;
    std::unique_ptr<PlatformWindow> editorWindow_;
};

}  // namespace zelvaro
