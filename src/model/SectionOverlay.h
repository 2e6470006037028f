#pragma once

#include <memory>

#include "model/SectionBounds.h"
#include "platform/Geometry.h"

namespace zelvaro {

// What the engine reads of one shown section: its overlay window's frame.
class SectionOverlay {
  public:
    virtual ~SectionOverlay() = default;
    virtual int sectionNumber() const = 0;
    // The overlay window's current frame, global coordinates.
    virtual Frame overlayFrame() const = 0;
    // measureSectionBounds of the overlay frame against the main screen; none without one.
    virtual std::shared_ptr<SectionBounds> currentBounds() const = 0;
};

}  // namespace zelvaro
