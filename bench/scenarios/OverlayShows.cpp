/*
 * Builds the section layouts and runs the timed shows that compare Zelvaro's overlay with a bare
 * helper's. One set of fractions goes two ways: as JSON to Zelvaro and as pixel rectangles to the
 * helper. showDrawn() presses a key and leaves it down, so a hide() with the same key has to
 * follow, even after a failed show. pairedShows() alternates the two sides, pausing one while the
 * other is measured, and notes the X server's processor time for each.
 */
#include "OverlayShows.h"

#include <cmath>
#include <sstream>
#include <string>

#include "PausedProcess.h"
#include "ProcessStats.h"
#include "Summary.h"
#include "support/x11/Monotonic.h"

namespace zelvaro::bench::overlay {

using nlohmann::json;
using x11test::monotonicNs;
using x11test::nsToMs;

// Columns are the square root rounded up, and rows follow by rounding up: 12 sections give 4 by 3,
// 100 give 10 by 10. The last row may be partly empty. The count must be at least 1, because the
// columns are a divisor.
std::vector<Fractions> gridFractions(int count) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    const double cellWidth = 1.0 / columns;
    const double cellHeight = 1.0 / rows;
    std::vector<Fractions> sections;
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        // A section fills 90% of its cell with 5% free on each side. With 4 columns, column 1
        // starts at 0.25 * 1.05 = 0.2625 and is 0.225 wide.
        sections.push_back({cellWidth * 0.9, cellHeight * 0.9, cellWidth * (column + 0.05),
                            cellHeight * (row + 0.05)});
    }
    return sections;
}

json layoutJson(const std::vector<Fractions>& sections) {
    json layout = json::array();
    for (const Fractions& s : sections) {
        layout.push_back({{"widthPercentage", s.width},
                          {"heightPercentage", s.height},
                          {"xPercentage", s.x},
                          {"yPercentage", s.y}});
    }
    return layout;
}

// Fractions count upwards from the bottom, X downwards from the top, so y is flipped. The first of
// 12 sections on 3840x2160 is 864x648 at x 48, with 36 pixels below it, so y = 2160 - 36 - 648 =
// 1476.
Rect onMonitor(const Fractions& s, const Rect& monitor) {
    const auto width = static_cast<std::int32_t>(std::lround(s.width * monitor.width));
    const auto height = static_cast<std::int32_t>(std::lround(s.height * monitor.height));
    const auto x = monitor.x + static_cast<std::int32_t>(std::lround(s.x * monitor.width));
    const auto bottom = static_cast<std::int32_t>(std::lround(s.y * monitor.height));
    return {x, monitor.y + monitor.height - bottom - height, width, height};
}

BareOverlay startBareOverlay(ScenarioDesktop& desktop, const std::vector<Fractions>& sections,
                             const Rect& monitor, int disc) {
    std::vector<std::string> args{"helper-bare-overlay", std::to_string(shiftKey)};
    if (disc > 0) {
        args.emplace_back("--shaped");
        args.push_back(std::to_string(disc));
    }
    for (const Fractions& f : sections) {
        const Rect r = onMonitor(f, monitor);
        args.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                       std::to_string(r.width) + "," + std::to_string(r.height));
    }
    std::string line;
    BareOverlay bare;
    bare.process = desktop.startHelper(args, &line);
    // The ids follow the word "ready", whose five letters are skipped; reading stops at the first
    // thing that is not a number.
    std::istringstream ids(line.substr(line.find("ready") + 5));
    for (xcb_window_t window; ids >> window;) bare.windows.insert(window);
    return bare;
}

bool allAfter(const std::map<xcb_window_t, std::int64_t>& seen,
              const std::set<xcb_window_t>& windows, std::int64_t since) {
    for (xcb_window_t window : windows) {
        auto found = seen.find(window);
        if (found == seen.end() || found->second < since) return false;
    }
    // No windows means false, so an empty set is not taken for a finished show.
    return !windows.empty();
}

std::optional<double> showDrawn(ScenarioDesktop& desktop, std::uint32_t key,
                                std::set<xcb_window_t>& windows, std::size_t count) {
    // Decided once, before the callback fills the set. Otherwise the search would stop at the
    // first sufficient set, and windows mapped a little later would not be waited for.
    const bool known = !windows.empty();
    const std::int64_t pressed = monotonicNs();
    desktop.control().key(key, true);
    std::optional<std::int64_t> drawn;
    desktop.pump(
        [&] {
            if (!known) {
                std::set<xcb_window_t> shown;
                for (xcb_window_t w : desktop.overrideRedirectNamed(sectionWindowName)) {
                    auto map = desktop.lastMap().find(w);
                    if (map != desktop.lastMap().end() && map->second >= pressed) shown.insert(w);
                }
                // Until enough windows are mapped the caller's set stays untouched, so after a
                // failure an empty set is still empty and the next call searches again.
                if (shown.size() < count) return false;
                windows = shown;
            }
            drawn = desktop.drawnAt(windows, pressed);
            return drawn.has_value();
        },
        showTimeoutMs);
    if (!drawn) return std::nullopt;
    return nsToMs(*drawn - pressed);
}

bool hide(ScenarioDesktop& desktop, std::uint32_t key, const std::set<xcb_window_t>& windows) {
    const std::int64_t released = monotonicNs();
    desktop.control().key(key, false);
    desktop.control().sync();
    // The key is already up at this point; with no windows known there is nothing to wait for.
    if (windows.empty()) return true;
    return desktop.pump([&] { return allAfter(desktop.lastUnmap(), windows, released); },
                        showTimeoutMs);
}

ShowRounds pairedShows(ScenarioDesktop& desktop, pid_t zelvaro, pid_t bare, std::size_t sections,
                       const std::set<xcb_window_t>& bareWindows, int repetitions) {
    ShowRounds result;
    result.first = {{"zelvaroMs", -1}, {"baselineMs", -1}, {"failed", true}};
    // A copy, because showDrawn() takes a set it may change. As it is already filled, the call
    // waits for exactly these windows.
    std::set<xcb_window_t> bareShown = bareWindows;
    const pid_t server = desktop.session().serverPid();
    std::vector<double> zelvaroServerMs, bareServerMs;
    for (int number = 0; number <= repetitions; ++number) {
        std::optional<double> zelvaroMs;
        std::optional<double> bareMs;
        std::string why;
        {
            PausedProcess paused(bare);
            // The server must be idle before its processor time is read, or leftover work would be
            // charged to this show.
            waitUntilQuiet(server, 20, 3000);
            const std::int64_t serverBefore = ProcessStats::read(server).cpuNs;
            // The first successful call finds Zelvaro's section windows and keeps them in the
            // result; later rounds wait for those same windows to be mapped and drawn again.
            zelvaroMs = showDrawn(desktop, controlKey, result.sectionWindows, sections);
            if (!zelvaroMs) {
                why += "zelvaro: " + std::to_string(result.sectionWindows.size()) + " of " +
                       std::to_string(sections) + " section windows drawn; ";
            }
            if (!hide(desktop, controlKey, result.sectionWindows)) why += "zelvaro: not hidden; ";
            waitUntilQuiet(server, 20, 3000);
            // Round 0 is left out here as it is from the timings. A later round's server time is
            // kept even if its show failed.
            if (number > 0)
                zelvaroServerMs.push_back(nsToMs(ProcessStats::read(server).cpuNs - serverBefore));
        }
        {
            // The server went quiet at the end of the block above, so its time can be read
            // straight away.
            PausedProcess paused(zelvaro);
            const std::int64_t serverBefore = ProcessStats::read(server).cpuNs;
            bareMs = showDrawn(desktop, shiftKey, bareShown, bareShown.size());
            if (!bareMs) why += "baseline: not drawn; ";
            if (!hide(desktop, shiftKey, bareShown)) why += "baseline: not hidden; ";
            waitUntilQuiet(server, 20, 3000);
            if (number > 0)
                bareServerMs.push_back(nsToMs(ProcessStats::read(server).cpuNs - serverBefore));
        }
        // Zelvaro was stopped during the baseline's show. What queued up for it is handled here,
        // before the next round starts its clock.
        waitUntilQuiet(zelvaro, 50, 3000);
        if (number == 0) {
            result.first = {{"zelvaroMs", zelvaroMs.value_or(-1)},
                            {"baselineMs", bareMs.value_or(-1)},
                            {"failed", !(zelvaroMs && bareMs)},
                            {"why", why}};
        } else if (zelvaroMs && bareMs) {
            result.rounds.add(*zelvaroMs, *bareMs);
        } else {
            result.rounds.fail("round " + std::to_string(number) + ": " + why);
        }
    }
    result.serverCpu = {{"zelvaro", Summary::of(zelvaroServerMs).toJson()},
                        {"baseline", Summary::of(bareServerMs).toJson()}};
    return result;
}

}  // namespace zelvaro::bench::overlay
