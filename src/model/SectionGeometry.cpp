#include "model/SectionGeometry.h"

namespace zelvaro {

std::optional<Screen> screenContaining(const std::vector<Screen>& screens, Point point) {
    for (const Screen& screen : screens) {
        if (screen.frame.contains(point)) return screen;
    }
    return std::nullopt;
}

std::optional<Screen> screenUnderPointer(const ScreenSource& screens,
                                         const PointerSource& pointer) {
    // The pointer is read once so that every screen is tested against the same point.
    const Point location = pointer.mouseLocation();
    return screenContaining(screens.screens(), location);
}

Frame sectionFrame(const SectionConfig& section, const std::optional<Screen>& screen) {
    if (!screen) return fallbackScreenFrame;
    const Frame& s = screen->visibleFrame;
    return Frame{s.x + section.xPercentage * s.width, s.y + section.yPercentage * s.height,
                 section.widthPercentage * s.width, section.heightPercentage * s.height};
}

Frame sectionFrame(const SectionConfig& section, const ScreenSource& screens,
                   const PointerSource& pointer) {
    return sectionFrame(section, screenUnderPointer(screens, pointer));
}

SectionConfig sectionFromFrame(const Frame& frame, const Frame& area) {
    return SectionConfig{frame.width / area.width, frame.height / area.height,
                         (frame.x - area.x) / area.width, (frame.y - area.y) / area.height};
}

}  // namespace zelvaro
