#include "model/SectionGeometry.h"

#include <algorithm>
#include <cmath>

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

namespace {

// An edge this close to the work area's border is on it: fractions stored from measured frames
// give the border back within far less than a pixel.
constexpr double borderTolerance = 0.5;

// One axis [start, start + length) of a frame within [low, high].
void spaceAxis(double& start, double& length, double low, double high, int spacing) {
    const int smallHalf = spacing / 2;
    const int largeHalf = spacing - smallHalf;
    const double end = start + length;
    const double startInset = start <= low + borderTolerance ? spacing : largeHalf;
    const double endInset = end >= high - borderTolerance ? spacing : smallHalf;
    const double minimum = std::min(length, sectionSpacingMinimumLength);
    if (length - startInset - endInset >= minimum) {
        start += startInset;
        length -= startInset + endInset;
        return;
    }
    // A window still fits here: a section that vanished could be neither seen nor chosen.
    start += (length - minimum) / 2;
    length = minimum;
}

}  // namespace

Frame spacedFrame(const Frame& frame, const Frame& area, int spacing) {
    if (spacing <= 0) return frame;
    // A frame without a finite size has nothing to give room from.
    if (!(std::isfinite(frame.width) && std::isfinite(frame.height) && frame.width > 0 &&
          frame.height > 0)) {
        return frame;
    }
    Frame spaced = frame;
    spaceAxis(spaced.x, spaced.width, area.minX(), area.maxX(), spacing);
    spaceAxis(spaced.y, spaced.height, area.minY(), area.maxY(), spacing);
    return spaced;
}

Frame spacedSectionFrame(const SectionConfig& section, const std::optional<Screen>& screen,
                         int spacing) {
    const Frame area = screen ? screen->visibleFrame : fallbackScreenFrame;
    return spacedFrame(sectionFrame(section, screen), area, spacing);
}

std::optional<Frame> desktopFrame(const std::vector<Screen>& screens) {
    if (screens.empty()) return std::nullopt;
    double left = screens.front().frame.minX();
    double right = screens.front().frame.maxX();
    double bottom = screens.front().frame.minY();
    double top = screens.front().frame.maxY();
    for (const Screen& screen : screens) {
        left = std::min(left, screen.frame.minX());
        right = std::max(right, screen.frame.maxX());
        bottom = std::min(bottom, screen.frame.minY());
        top = std::max(top, screen.frame.maxY());
    }
    return Frame{left, bottom, right - left, top - bottom};
}

namespace {

// One axis of a frame, [start, start + length), cut to [low, high]; untouched when it lies
// within, so that ordinary frames keep their exact values.
void cutAxis(double& start, double& length, double low, double high) {
    // NaN (an infinite start plus an infinite length) goes to the low end.
    const auto clamp = [](double value, double from, double to) {
        return std::isnan(value) ? from : std::clamp(value, from, to);
    };
    const double end = start + length;
    const double cutStart = clamp(start, low, high);
    const double cutEnd = clamp(end, cutStart, high);
    if (cutStart == start && cutEnd == end) return;
    start = cutStart;
    length = cutEnd - cutStart;
}

}  // namespace

Frame boundedFrame(const Frame& frame, const Frame& bounds) {
    // Without a size nothing is drawn; such a frame stays as it is for whoever measures it.
    if (!(frame.width > 0 && frame.height > 0)) return frame;
    Frame cut = frame;
    cutAxis(cut.x, cut.width, bounds.minX(), bounds.maxX());
    cutAxis(cut.y, cut.height, bounds.minY(), bounds.maxY());
    return cut;
}

SectionConfig sectionFromFrame(const Frame& frame, const Frame& area) {
    return SectionConfig{frame.width / area.width, frame.height / area.height,
                         (frame.x - area.x) / area.width, (frame.y - area.y) / area.height};
}

}  // namespace zelvaro
