/*
 * Moves the active window into a section in one call. snapActiveWindow finds the window, its
 * monitor and that monitor's layout, computes the spaced frame of each section, picks one and
 * hands it to SnapPlacer. Stepping with next and previous keeps no state between calls: the
 * present section is found by comparing the window's bounds with the frames the sections would
 * give it, so a window moved off its section by more than the tolerance starts again from the
 * first or last one.
 */
#include "engine/SectionSnapper.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/PlacedSection.h"
#include "engine/SnapPlacer.h"
#include "engine/SnapTargeting.h"
#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/SectionGeometry.h"
#include "model/UserLayouts.h"
#include "platform/ActiveWindowSource.h"
#include "platform/Console.h"
#include "platform/CoordinateSpace.h"
#include "platform/ScreenSource.h"

namespace zelvaro {

std::optional<SectionSnapTarget> SectionSnapTarget::parse(std::string_view text) {
    if (text == "next") return next();
    if (text == "previous") return previous();
    // from_chars alone would take a leading minus for an unsigned number's wrap-around.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Too many digits for std::size_t set an error and give none, and so does "0"; leading zeros
    // are accepted, so "007" is section 7. Whether the layout has such a section is decided in
    // snapActiveWindow.
    if (error != std::errc{} || end != text.data() + text.size() || number == 0) {
        return std::nullopt;
    }
    return section(number);
}

namespace {

// Window managers round frames to whole pixels (and scaled desktops to device pixels).
constexpr double fillTolerance = 1.0;

// Both rects must be in the coordinates getWindowBounds reports. Each value is compared by itself
// and the limit is inclusive: a window 1.0 off in x still fills its section, one 1.5 off does not.
bool fills(const WindowRect& window, const WindowRect& target) {
    return std::abs(window.x - target.x) <= fillTolerance &&
           std::abs(window.y - target.y) <= fillTolerance &&
           std::abs(window.width - target.width) <= fillTolerance &&
           std::abs(window.height - target.height) <= fillTolerance;
}

// The monitor holding the window's centre, else the first one the window overlaps, else the
// primary one.
std::size_t monitorOf(const std::vector<Screen>& screens, const Frame& window) {
    const Point centre{window.x + window.width / 2, window.y + window.height / 2};
    // screenContaining gives a screen, while the caller needs its index to choose the layout.
    if (auto screen = screenContaining(screens, centre)) {
        for (std::size_t index = 0; index < screens.size(); ++index) {
            if (screens[index] == *screen) return index;
        }
    }
    for (std::size_t index = 0; index < screens.size(); ++index) {
        const Frame& s = screens[index].frame;
        // Strict comparisons, so touching is not overlapping: a window ending at x = 1920 does not
        // overlap a screen that starts there.
        if (window.minX() < s.maxX() && s.minX() < window.maxX() && window.minY() < s.maxY() &&
            s.minY() < window.maxY()) {
            return index;
        }
    }
    // Also the answer for an empty list, so the caller must check for screens before using it as
    // an index.
    return 0;
}

}  // namespace

SectionSnapper::SectionSnapper(const Dependencies& dependencies, WindowAccess& access,
                               SizeFallback& fallback)
    : deps_(dependencies), access_(access), placer_(access, fallback) {}

SectionSnapper::Result SectionSnapper::snapActiveWindow(SectionSnapTarget target) {
    // Starts as noActiveWindow, which is what the early returns below report when no window, id or
    // bounds can be had.
    Result result;
    if (deps_.activeWindow == nullptr) return result;
    const std::optional<ClientWindow> active = deps_.activeWindow->activeWindow();
    if (!active) return result;
    if (deps_.activeWindow->isOwnWindow(*active)) {
        result.outcome = Outcome::ownWindow;
        return result;
    }
    const std::optional<ClientWindow> number = access_.getWindowID(*active);
    if (!number) return result;
    // The application's name is looked up only when some application is excluded; otherwise
    // applicationName stays empty.
    if (deps_.settings != nullptr && !deps_.settings->excludedApplications().empty()) {
        result.applicationName = access_.applicationName(*number);
        if (deps_.settings->isExcludedApplication(result.applicationName)) {
            result.outcome = Outcome::excludedApplication;
            return result;
        }
    }
    const std::optional<WindowRect> bounds = access_.getWindowBounds(*number);
    if (!bounds) return result;

    const std::vector<Screen> screens = deps_.screens->screens();
    const Frame primary = screens.empty() ? fallbackScreenFrame : screens.front().frame;
    const Frame windowFrame = CoordinateSpace::toGlobal(*bounds, primary);
    const std::size_t monitor = monitorOf(screens, windowFrame);
    const std::optional<Screen> screen =
        screens.empty() ? std::nullopt : std::optional<Screen>(screens[monitor]);

    // The layout chosen for that monitor on this desktop, as a drag there would show it.
    const std::shared_ptr<UserLayout> layout = deps_.selection->layoutForMonitor(monitor);
    // Filled in before the section is chosen, so that a noSuchSection result can still tell the
    // layout and its size.
    result.layoutName = layout->name;
    const std::vector<SectionConfig>& sections = layout->sectionConfigs;
    result.sectionCount = sections.size();
    if (sections.empty()) {
        result.outcome = Outcome::noSuchSection;
        return result;
    }

    // Spaced as the overlay shows them, so a snap by script lands where a drop would.
    const int spacing = deps_.settings != nullptr ? deps_.settings->sectionSpacing() : 0;
    std::vector<PlacedSection> placed;
    placed.reserve(sections.size());
    for (std::size_t index = 0; index < sections.size(); ++index) {
        placed.emplace_back(static_cast<int>(index + 1),
                            spacedSectionFrame(sections[index], screen, spacing));
    }

    std::size_t chosen = 0;
    if (target.kind == SectionSnapTarget::Kind::section) {
        // The number asked for is reported back: 5 in a layout of 3 gives sectionNumber 5 with
        // sectionCount 3. Zero is refused here too, as a target need not come from parse, and 0 -
        // 1 would wrap.
        if (target.number < 1 || target.number > sections.size()) {
            result.outcome = Outcome::noSuchSection;
            result.sectionNumber = target.number;
            return result;
        }
        chosen = target.number - 1;
    } else {
        std::optional<std::size_t> filled;
        for (std::size_t index = 0; index < placed.size(); ++index) {
            // Compared with the frame a placement would ask for, not the overlay frame, which is
            // in other coordinates. The lowest-numbered match wins.
            if (fills(*bounds, SnapTargeting::snapTargetFrame(placed[index], primary))) {
                filled = index;
                break;
            }
        }
        const std::size_t count = placed.size();
        if (target.kind == SectionSnapTarget::Kind::next) {
            // With 3 sections, a window in the last (index 2) goes to (2 + 1) % 3 = 0, the first;
            // one that fills none also goes to the first.
            chosen = filled ? (*filled + 1) % count : 0;
        } else {
            // Adding count first keeps the unsigned value from wrapping below zero: from index 0
            // of 3, (0 + 3 - 1) % 3 = 2, the last section.
            chosen = filled ? (*filled + count - 1) % count : count - 1;
        }
    }
    result.sectionNumber = chosen + 1;

    // sectionNumber is already set, so an offScreen result also names the section that was tried.
    result.outcome = placer_.place(*number, placed[chosen], screens) == SnapPlacer::Outcome::placed
                         ? Outcome::snapped
                         : Outcome::offScreen;
    return result;
}

}  // namespace zelvaro
