#pragma once

#include "model/LayoutOverlay.h"
#include "platform/Geometry.h"

namespace zelvaro {

// A section as it would be shown on one monitor, for a placement without an overlay shown:
// the drop's own conversion then places the window.
class PlacedSection : public SectionOverlay {
  public:
    PlacedSection(int number, Frame frame) : number_(number), frame_(frame) {}
    int sectionNumber() const override { return number_; }
    Frame overlayFrame() const override { return frame_; }
    void setHighlighted(bool /*highlighted*/) override {}

  private:
    int number_;
    Frame frame_;
};

}  // namespace zelvaro
