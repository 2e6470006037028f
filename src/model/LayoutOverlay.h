#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/SectionConfig.h"
#include "model/SectionOverlay.h"

namespace zelvaro {

// The on-screen form of one layout (its overlay and editor windows), as the store, the
// per-desktop preferences and the engine use it. The overlay library implements it.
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
    virtual void startEditing() = 0;
    virtual void stopEditing() = 0;
    virtual bool isEditing() const = 0;
    // The sections in list order, including unsaved additions.
    virtual std::vector<std::shared_ptr<SectionOverlay>> sectionOverlays() const = 0;
};

using LayoutOverlayFactory = std::function<std::shared_ptr<LayoutOverlay>(
    const std::string& name, const std::vector<SectionConfig>& sections)>;

}  // namespace zelvaro
