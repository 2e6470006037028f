/*
 * Holds a section's number, frame and highlight flag in memory, so that a test can read back the
 * highlight set through the interface; number and frame stay fixed after construction.
 */
#pragma once

#include "model/LayoutOverlay.h"

namespace zelvaro {

// A shown section window reduced to its frame.
class FakeSectionOverlay : public SectionOverlay {
  public:
    FakeSectionOverlay(int number, Frame frame) : number_(number), frame_(frame) {}

    int sectionNumber() const override { return number_; }
    Frame overlayFrame() const override { return frame_; }
    void setHighlighted(bool highlighted) override { highlighted_ = highlighted; }
    bool isHighlighted() const { return highlighted_; }

  private:
    int number_;
    Frame frame_;
    bool highlighted_ = false;
};

}  // namespace zelvaro
