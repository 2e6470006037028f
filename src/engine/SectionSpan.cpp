/*
 * Computes the box that covers two section frames and picks the sections lying inside a box. Both
 * functions work on their arguments alone and keep no state.
 */
#include "engine/SectionSpan.h"

#include <algorithm>
#include <optional>
#include <string>

#include "model/SectionGeometry.h"

namespace zelvaro {

namespace {

constexpr double slack = 0.5;

std::optional<std::string> monitorOf(const Frame& frame, const std::vector<Screen>& screens) {
    const std::optional<Screen> screen =
        screenContaining(screens, {frame.x + frame.width / 2, frame.y + frame.height / 2});
    return screen ? std::optional<std::string>(screen->id) : std::nullopt;
}

}  // namespace

Frame SectionSpan::between(const Frame& anchor, const Frame& current,
                           const std::vector<Screen>& screens) {
    // Two centres that lie on no monitor compare equal, so such frames are merged as well.
    if (monitorOf(anchor, screens) != monitorOf(current, screens)) return anchor;
    // Anchor and current may come in either order: x from 800 to 1200 and from 0 to 400 both ways
    // give 0 to 1200, gap included.
    const double left = std::min(anchor.minX(), current.minX());
    const double bottom = std::min(anchor.minY(), current.minY());
    const double right = std::max(anchor.maxX(), current.maxX());
    const double top = std::max(anchor.maxY(), current.maxY());
    return Frame{left, bottom, right - left, top - bottom};
}

std::vector<std::shared_ptr<SectionOverlay>> SectionSpan::sectionsWithin(
    const std::vector<std::shared_ptr<SectionOverlay>>& sections, const Frame& span) {
    std::vector<std::shared_ptr<SectionOverlay>> within;
    for (const auto& section : sections) {
        if (!section) continue;
        const Frame frame = section->overlayFrame();
        // A section must lie wholly inside, give or take the slack; one that merely overlaps the
        // span is left out.
        if (frame.minX() >= span.minX() - slack && frame.maxX() <= span.maxX() + slack &&
            frame.minY() >= span.minY() - slack && frame.maxY() <= span.maxY() + slack) {
            within.push_back(section);
        }
    }
    return within;
}

}  // namespace zelvaro
