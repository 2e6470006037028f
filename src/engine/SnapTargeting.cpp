/*
 * Finds the section under the pointer, tells how far the pointer can go before that answer may
 * change, and turns a section's frame into the rectangle asked of a window. The functions keep no
 * state, so each call works from the sections and screens passed in. Frames have y growing
 * upwards, while a WindowRect has y growing downwards from the primary screen's top;
 * snapTargetFrame and desktopRect make that flip. Their two results meet in boundToDesktop, so
 * both must be made with the same primary frame.
 */
#include "engine/SnapTargeting.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvaro {

namespace {

// A section at x 100 that is 400 wide has its box's left side at 200 + 100 - 50 = 250, so x must
// lie between 250 and 350. The box keeps its size in a small section: one 60 wide at x 0 has a box
// from -20 to 80, which reaches past the section itself.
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

// The distance from `pointer` to the rectangle's outline, from inside or outside.
double distanceToEdge(double left, double bottom, double width, double height, Point pointer) {
    const double right = left + width;
    const double top = bottom + height;
    if (left <= pointer.x && pointer.x <= right && bottom <= pointer.y && pointer.y <= top) {
        // Inside, the nearest side is the smallest of the four gaps; on the outline one gap is 0,
        // and so is the result.
        return std::min({pointer.x - left, right - pointer.x, pointer.y - bottom, top - pointer.y});
    }
    // Outside, each axis counts only the part by which the pointer is beyond the rectangle, and 0
    // where it is level with it. For a square from 0 to 100 and a pointer at (103, 104) this gives
    // 3 and 4, so the distance is 5.
    const double dx = std::max({left - pointer.x, 0.0, pointer.x - right});
    const double dy = std::max({bottom - pointer.y, 0.0, pointer.y - top});
    return std::hypot(dx, dy);
}

}  // namespace

double SnapTargeting::hoverMargin(const std::vector<std::shared_ptr<SectionOverlay>>& sections,
                                  const std::vector<Screen>& screens, Point pointer,
                                  bool prioritizeCenterToSnap) {
    // With no section and no screen nothing can change, and the margin stays infinite.
    double margin = std::numeric_limits<double>::infinity();
    for (const auto& section : sections) {
        if (!section) continue;
        const Frame rect = sectionHitRect(*section);
        margin = std::min(margin, distanceToEdge(rect.x, rect.y, rect.width, rect.height, pointer));
        if (prioritizeCenterToSnap) {
            // The box is computed with the same expressions as in insideCenterBox; the two must
            // stay alike, or the margin would be measured to an edge that the hit test does not
            // use.
            const double left = rect.width * 0.5 + rect.x - centerBoxSize / 2;
            const double bottom = rect.y + rect.height * 0.5 - centerBoxSize / 2;
            margin = std::min(margin,
                              distanceToEdge(left, bottom, centerBoxSize, centerBoxSize, pointer));
        }
    }
    for (const Screen& screen : screens) {
        const Frame& f = screen.frame;
        margin = std::min(margin, distanceToEdge(f.x, f.y, f.width, f.height, pointer));
    }
    return margin;
}

Frame SnapTargeting::sectionHitRect(const SectionOverlay& section) {
    return section.overlayFrame();
}

std::shared_ptr<SectionOverlay> SnapTargeting::findHoveredSection(
    const std::vector<std::shared_ptr<SectionOverlay>>& sections, Point pointer,
    bool prioritizeCenterToSnap) {
    if (prioritizeCenterToSnap) {
        // Centres get a pass of their own before any full rectangle is tried, so the centre box of
        // a later section wins over an earlier section that merely contains the pointer.
        for (const auto& section : sections) {
            if (section && insideCenterBox(sectionHitRect(*section), pointer)) return section;
        }
    }
    for (const auto& section : sections) {
        if (section && strictlyInside(sectionHitRect(*section), pointer)) return section;
    }
    return nullptr;
}

const char* SnapTargeting::hitRule(const SectionOverlay& section, Point pointer,
                                   bool prioritizeCenterToSnap) {
    // Expects a section that findHoveredSection returned for the same pointer and option; the
    // second answer is given without testing the rectangle again.
    if (prioritizeCenterToSnap && insideCenterBox(sectionHitRect(section), pointer)) {
        return "in its centre box, centres first";
    }
    return "inside it";
}

WindowRect SnapTargeting::snapTargetFrame(const SectionOverlay& section,
                                          const Frame& primaryScreenFrame) {
    const Frame frame = section.overlayFrame();
    // With a primary screen 1080 high, a section from y 540 to 1080 gets y 0, the top half, and
    // one from 0 to 540 gets y 540. A section above the primary screen gets a negative y.
    return WindowRect{frame.minX(), primaryScreenFrame.height - frame.maxY(), frame.width,
                      frame.height};
}

WindowRect SnapTargeting::desktopRect(const std::vector<Screen>& screens,
                                      const Frame& primaryScreenFrame) {
    if (screens.empty()) {
        return WindowRect{0, 0, primaryScreenFrame.width, primaryScreenFrame.height};
    }
    // The search starts from a real screen and not from 0, so a desktop that does not touch the
    // origin is not stretched to it. The box can include areas that no monitor shows, when the
    // screens differ in size or position.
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
    return WindowRect{left, primaryScreenFrame.height - top, right - left, top - bottom};
}

std::optional<WindowRect> SnapTargeting::boundToDesktop(const WindowRect& target,
                                                        const WindowRect& desktop) {
    // Checked before the comparisons below, because std::max and std::min give a result that
    // depends on argument order when one value is NaN.
    for (double value : {target.x, target.y, target.width, target.height}) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    // A negative size covers nothing, whatever its origin.
    if (target.width <= 0 || target.height <= 0) return std::nullopt;
    // The target is cut, not shifted: x -100 with width 500 on a desktop starting at 0 becomes x 0
    // with width 400.
    const double left = std::max(target.x, desktop.x);
    const double top = std::max(target.y, desktop.y);
    const double right = std::min(target.x + target.width, desktop.x + desktop.width);
    const double bottom = std::min(target.y + target.height, desktop.y + desktop.height);
    // The size limit takes from the right and the bottom, so the top-left corner stays where the
    // cut put it.
    const WindowRect bounded{left, top, std::min(right - left, maximumWindowSize),
                             std::min(bottom - top, maximumWindowSize)};
    // A target wholly off the desktop has a negative width or height here and ends as none, as
    // does a strip half a unit wide.
    if (!(bounded.width >= 1 && bounded.height >= 1)) return std::nullopt;
    return bounded;
}

}  // namespace zelvaro
