#pragma once

#include <memory>
#include <optional>

#include "model/LayoutOverlay.h"
#include "model/SectionGeometry.h"

namespace zelvaro {

// A shown section window reduced to its frame.
class FakeSectionOverlay : public SectionOverlay {
  public:
    FakeSectionOverlay(int number, Frame frame,
                       std::optional<Frame> mainScreen = Frame{0, 0, 1440, 900})
        : number_(number), frame_(frame), mainScreen_(mainScreen) {}

    int sectionNumber() const override { return number_; }
    Frame overlayFrame() const override { return frame_; }
    std::shared_ptr<SectionBounds> currentBounds() const override {
        if (!mainScreen_) return nullptr;
        return measureSectionBounds(frame_, *mainScreen_);
    }
    void setHighlighted(bool highlighted) override { highlighted_ = highlighted; }
    bool isHighlighted() const { return highlighted_; }

  private:
    int number_;
    Frame frame_;
    std::optional<Frame> mainScreen_;
    bool highlighted_ = false;
};

}  // namespace zelvaro
