#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "PairedRounds.h"
#include "ScenarioDesktop.h"

namespace zelvaro::bench {

// What the overlay scenarios share: the keys, the layouts they give Zelvaro and the timed
// show and hide of an overlay.
namespace overlay {

inline constexpr std::uint32_t controlKey = 0xffe3;  // Control_L
// Shift_L: the bare overlay's key, which Zelvaro ignores.
inline constexpr std::uint32_t shiftKey = 0xffe1;
inline constexpr const char* sectionWindowName = "Zelva Section";
inline constexpr double showTimeoutMs = 5000;

// Sections as fractions of a screen measured from its bottom-left corner.
struct Fractions {
    double width, height, x, y;
};

// `count` sections in a near-square grid with small gaps, as in the microbenchmarks.
std::vector<Fractions> gridFractions(int count);
// The sections as one layout of UserLayouts.json.
nlohmann::json layoutJson(const std::vector<Fractions>& sections);
// The root rectangle a section covers on a monitor.
Rect onMonitor(const Fractions& s, const Rect& monitor);
// The bare overlay helper showing windows of these sections on `monitor` at Shift, started
// and ready, with its windows; with a `disc` diameter, shaped as Zelvaro's sections are
// without a compositor.
struct BareOverlay {
    std::unique_ptr<ChildProcess> process;
    std::set<xcb_window_t> windows;
};
BareOverlay startBareOverlay(ScenarioDesktop& desktop, const std::vector<Fractions>& sections,
                             const Rect& monitor, int disc = 0);

// Whether every window in `windows` was mapped (or unmapped) after `since`.
bool allAfter(const std::map<xcb_window_t, std::int64_t>& seen,
              const std::set<xcb_window_t>& windows, std::int64_t since);

// Presses `key` and waits until the overlay is drawn: every window of `windows`, or, when
// that is empty, `count` of Zelvaro's section windows, which it then holds. Milliseconds from
// the press to the last window drawn; none when that did not happen in time.
std::optional<double> showDrawn(ScenarioDesktop& desktop, std::uint32_t key,
                                std::set<xcb_window_t>& windows, std::size_t count);
// Releases `key` and waits until every window of `windows` is unmapped.
bool hide(ScenarioDesktop& desktop, std::uint32_t key, const std::set<xcb_window_t>& windows);

// Zelvaro's overlay (Control) and the bare overlay helper's (Shift) shown and hidden in turn,
// each with the other stopped, during a drag that has begun: round 0 is the first show of
// each (kept apart), then `repetitions` paired rounds.
struct ShowRounds {
    PairedRounds rounds;
    nlohmann::json first;
    std::set<xcb_window_t> sectionWindows;  // Zelvaro's, as found at its first show
    // The X server's CPU over each side's show and hide, from the server quiet before to the
    // server quiet after, later rounds: what the windows cost it.
    nlohmann::json serverCpu;
};
ShowRounds pairedShows(ScenarioDesktop& desktop, pid_t zelvaro, pid_t bare, std::size_t sections,
                       const std::set<xcb_window_t>& bareWindows, int repetitions);

}  // namespace overlay

}  // namespace zelvaro::bench
