#pragma once

#include <memory>
#include <vector>

#include "model/LayoutOverlay.h"
#include "platform/Geometry.h"
#include "platform/ScreenSource.h"

namespace zelvaro {

// Several sections taken as one target: while the span key is held during a drag, the
// sections from the one hovered when it went down (the anchor) to the one under the pointer
// merge into their bounding box. The window dropped on a span fills that box; it is handed
// to the placement path as one section, numbered as its anchor.
class SectionSpan final : public SectionOverlay {
  public:
    SectionSpan(int anchorNumber, Frame frame) : anchorNumber_(anchorNumber), frame_(frame) {}

    // The bounding box of both sections' frames when they lie on the same monitor (the one
    // holding the frame's centre); the anchor's frame alone when they do not: one window over
    // two monitors, which may differ in work area and scale, is nothing a user asks for.
    static Frame between(const Frame& anchor, const Frame& current,
                         const std::vector<Screen>& screens);
    // The sections that lie within `span`, in list order: the ones drawn as its target. Half
    // a pixel of slack, since a frame made from fractions of a screen rounds.
    static std::vector<std::shared_ptr<SectionOverlay>> sectionsWithin(
        const std::vector<std::shared_ptr<SectionOverlay>>& sections, const Frame& span);

    int sectionNumber() const override { return anchorNumber_; }
    Frame overlayFrame() const override { return frame_; }
    // Drawn through the sections within it, not by itself.
    void setHighlighted(bool /*highlighted*/) override {}

  private:
    int anchorNumber_;
    Frame frame_;
};

}  // namespace zelvaro
