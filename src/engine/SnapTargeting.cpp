#include "engine/SnapTargeting.h"

namespace zelvaro {

namespace {

bool insideCenterBox(const Frame& rect, Point pointer) {
    // Order of operations kept as the hover rule states it, so borderline cases round alike.
    const double left = rect.width * 0.5 + rect.x - SnapTargeting::centerBoxSize / 2;
    const double bottom = rect.y + rect.height * 0.5 - SnapTargeting::centerBoxSize / 2;
    return left < pointer.x && pointer.x < left + SnapTargeting::centerBoxSize &&
           bottom < pointer.y && pointer.y < bottom + SnapTargeting::centerBoxSize;
}

bool strictlyInside(const Frame& rect, Point pointer) {
    return rect.x < pointer.x && pointer.x < rect.x + rect.width && rect.y < pointer.y &&
           pointer.y < rect.y + rect.height;
}

}  // namespace

Frame SnapTargeting::sectionHitRect(const SectionOverlay& section) {
    return section.overlayFrame();
}

std::shared_ptr<SectionOverlay> SnapTargeting::findHoveredSection(
    const std::vector<std::shared_ptr<SectionOverlay>>& sections, Point pointer,
    bool prioritizeCenterToSnap) {
    if (prioritizeCenterToSnap) {
        for (const auto& section : sections) {
            if (section && insideCenterBox(sectionHitRect(*section), pointer)) return section;
        }
    }
    for (const auto& section : sections) {
        if (section && strictlyInside(sectionHitRect(*section), pointer)) return section;
    }
    return nullptr;
}

WindowRect SnapTargeting::snapTargetFrame(const SectionOverlay& section,
                                          const Frame& primaryScreenFrame) {
    const Frame frame = section.overlayFrame();
    return WindowRect{frame.minX(), primaryScreenFrame.height - frame.maxY(), frame.width,
                      frame.height};
}

}  // namespace zelvaro
