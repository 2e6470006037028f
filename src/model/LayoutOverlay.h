#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/SectionConfig.h"
#include "platform/Geometry.h"

namespace zelvaro {

class LayoutSelection;

// What the engine reads of one shown section: its overlay window's frame.
class SectionOverlay {
  public:
    virtual ~SectionOverlay() = default;
    virtual int sectionNumber() const = 0;
    // The overlay window's current frame, global coordinates.
    virtual Frame overlayFrame() const = 0;
    // Draws the section brighter while the dragged window would land in it.
    virtual void setHighlighted(bool highlighted) = 0;
};

// The on-screen form of one layout (its overlay and editor windows), as the store, the
// layout selection and the engine use it. The overlay library implements it.
class LayoutOverlay {
  public:
    virtual ~LayoutOverlay() = default;
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& name() const = 0;
    // Shows every section on the screen under the pointer.
    virtual void show() = 0;
    // Orders out every window of the layout.
    virtual void hide() = 0;
    // Orders out the overlay window of each section; nothing else.
    virtual void hideSectionWindows() = 0;
    // Closes every window for good (the layout was deleted).
    virtual void closeWindows() = 0;
    // Makes the overlay's windows ahead of its next show, so that the show has only to put
    // them on screen. Nothing for an overlay without windows.
    virtual void prepare() {}
    // Shows the editor's windows, or takes them out; unsaved edits stay either way. Only
    // LayoutSelection, which knows whether the editor is open, calls these.
    virtual void startEditing() = 0;
    virtual void stopEditing() = 0;
    // The open editor takes the keyboard focus. Nothing for an overlay without an editor.
    virtual void takeKeyboard() {}
    // The selection that made this overlay: its store keeps what the editor saves, and it
    // closes the editor. Nothing for an overlay without an editor.
    virtual void attach(LayoutSelection& /*selection*/) {}
    // The sections in list order, including unsaved additions.
    virtual std::vector<std::shared_ptr<SectionOverlay>> sectionOverlays() const = 0;
};

using LayoutOverlayFactory = std::function<std::shared_ptr<LayoutOverlay>(
    const std::string& name, const std::vector<SectionConfig>& sections)>;

// An overlay that shows nothing; it stands in where no overlay factory was installed, so
// that the store works without windows.
class NullLayoutOverlay : public LayoutOverlay {
  public:
    explicit NullLayoutOverlay(std::string name) : name_(std::move(name)) {}

    // A factory that makes one of these per layout.
    static LayoutOverlayFactory factory() {
        return [](const std::string& name, const std::vector<SectionConfig>&) {
            return std::make_shared<NullLayoutOverlay>(name);
        };
    }

    void setName(const std::string& name) override { name_ = name; }
    const std::string& name() const override { return name_; }
    void show() override {}
    void hide() override {}
    void hideSectionWindows() override {}
    void closeWindows() override {}
    void startEditing() override {}
    void stopEditing() override {}
    std::vector<std::shared_ptr<SectionOverlay>> sectionOverlays() const override { return {}; }

  private:
    std::string name_;
};

}  // namespace zelvaro
