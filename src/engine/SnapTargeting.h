#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "model/LayoutOverlay.h"
#include "platform/Geometry.h"
#include "platform/ScreenSource.h"

namespace zelvaro {

// Which shown section lies under the pointer, and where a window dropped on it goes.
// Pure geometry over the section windows' frames.
class SnapTargeting {
  public:
    // Side of the square around a section's centre that wins with centre priority.
    static constexpr double centerBoxSize = 100;

    // The rectangle in which the pointer counts as over the section: its overlay window's
    // own frame. Scaling measured fractions by the screen under the pointer would misplace
    // it whenever that screen and the main screen differ in size.
    static Frame sectionHitRect(const SectionOverlay& section);

    // The first section (list order) whose centre box holds the pointer when
    // `prioritizeCenterToSnap` is on, else the first whose hit rectangle holds it; none if
    // neither. Every comparison is strict, so edges belong to no section.
    static std::shared_ptr<SectionOverlay> findHoveredSection(
        const std::vector<std::shared_ptr<SectionOverlay>>& sections, Point pointer,
        bool prioritizeCenterToSnap);
    // How far the pointer can go from `pointer` before the section it hovers, or the
    // screen it is on, may change: its distance to the nearest edge of a hit rectangle, a
    // centre box (when they count) or a screen's frame.
    static double hoverMargin(const std::vector<std::shared_ptr<SectionOverlay>>& sections,
                              const std::vector<Screen>& screens, Point pointer,
                              bool prioritizeCenterToSnap);
    // Why the pointer chose the section, for the diagnostic log.
    static const char* hitRule(const SectionOverlay& section, Point pointer,
                               bool prioritizeCenterToSnap);

    // The outer frame of a window dropped on the section. A WindowRect's y is measured down
    // from the primary screen's top, so the flip uses the primary screen's full frame,
    // whichever screen the pointer is on.
    static WindowRect snapTargetFrame(const SectionOverlay& section,
                                      const Frame& primaryScreenFrame);

    // Largest width or height of an X window.
    static constexpr double maximumWindowSize = 65535;

    // The bounding box of every screen, as a WindowRect: what the X screen shows.
    static WindowRect desktopRect(const std::vector<Screen>& screens,
                                  const Frame& primaryScreenFrame);
    // `target` cut to `desktop` and to X's largest window size. Stored sections may lie
    // anywhere (a section moved to another monitor has fractions outside 0 to 1), but a
    // window is only ever asked to go where the desktop is. None when less than 1 x 1 is
    // left or a value is not finite.
    static std::optional<WindowRect> boundToDesktop(const WindowRect& target,
                                                    const WindowRect& desktop);
};

}  // namespace zelvaro
