/*
 * Times how soon an overlay is drawn on large monitors, and on a second monitor after a drag
 * crosses to it, against the plain windows of a bare helper. Each case gets its own desktop and
 * folder, starts the bare helper before Zelvaro, and holds one title-bar drag through its rounds.
 * Within a round one of the two processes is paused while the other is timed, so they do not
 * compete. An exception ends only its own case and becomes an "error" entry in the JSON result.
 */
#include "LargeOverlayScenario.h"

#include <iostream>
#include <set>
#include <sstream>

#include "OverlayShows.h"
#include "PairedRounds.h"
#include "PausedProcess.h"
#include "ProcessStats.h"
#include "support/x11/Monotonic.h"

namespace zelvaro::bench {

using namespace overlay;
using nlohmann::json;
using x11test::monotonicNs;
using x11test::nsToMs;

namespace {

// The number's circle with its outline, device pixels at 1x: 50-pixel digits padded by 50.
constexpr int circleDiameter = 160;

void progress(const std::string& text) { std::cerr << "[scenarios] " << text << std::endl; }

// The X server's resident memory once it has gone quiet.
std::int64_t serverKb(ScenarioDesktop& desktop) {
    // The outcome of the wait is not looked at: a server still busy when it ends is read all the
    // same.
    const pid_t server = desktop.session().serverPid();
    waitUntilQuiet(server, 200, 5000);
    return ProcessStats::read(server).rssKb;
}

// Shared edges count as inside. With a 3840 wide outer rectangle at 0, an inner one at x 3740 and
// 100 wide fits, one at 3741 does not.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

// Only a reference to the configuration is kept, so it must outlive the scenario.
LargeOverlayScenario::LargeOverlayScenario(const ScenarioRunner::Config& config)
    : config_(config) {}

// Whatever an earlier run left under this name is deleted, so two cases must not share a name.
std::filesystem::path LargeOverlayScenario::folderFor(const std::string& name) const {
    auto folder = config_.workFolder / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

json LargeOverlayScenario::run() {
    // Cases as "4K/12", "2x/100" or "follow"; none given: every one.
    const auto wanted = [&](const std::string& key) {
        return config_.overlayCases.empty() || config_.overlayCases.contains(key);
    };
    const TestMonitor uhd{"4K", {0, 0, 3840, 2160}};
    const TestMonitor scaled{"2x", {0, 0, 2880, 1800}};
    json cases = json::array();
    for (const auto& [name, monitor, scale, sections] :
         std::vector<std::tuple<std::string, TestMonitor, double, int>>{
             {"4K, 12 sections", uhd, 1.0, 12},
             {"4K, 100 sections", uhd, 1.0, 100},
             {"2x scale, 12 sections", scaled, 2.0, 12},
             {"2x scale, 100 sections", scaled, 2.0, 100}}) {
        // The filter key is built from the monitor's name, not from the display name: "4K, 12
        // sections" is chosen with "4K/12".
        if (!wanted(monitor.name + "/" + std::to_string(sections))) continue;
        try {
            cases.push_back(showsOn(name, monitor, scale, sections));
        } catch (const std::exception& error) {
            cases.push_back({{"name", name}, {"error", error.what()}});
        }
    }
    json result = {{"cases", cases}};
    // Without this case the result has no "follow" entry, which tells it apart from one that
    // failed and holds an "error".
    if (!wanted("follow")) return result;
    try {
        result["follow"] = follow();
    } catch (const std::exception& error) {
        result["follow"] = {{"error", error.what()}};
    }
    return result;
}

json LargeOverlayScenario::showsOn(const std::string& name, const TestMonitor& monitor,
                                   double scale, int sections) {
    progress("large: " + name);
    TestDesktop::Options options;
    options.monitors = {monitor};
    std::string folder = name;
    // "4K, 12 sections" becomes "4K--12-sections". The cast is needed because isalnum() is
    // undefined for negative char values.
    for (char& c : folder) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    }
    ScenarioDesktop desktop(folderFor("large-" + folder), options, config_.self);
    desktop.trackDrawing();
    // A process takes its environment when it starts, so this has to come before startZelvaro().
    if (scale != 1.0) desktop.setEnvironment("QT_SCALE_FACTOR", std::to_string(scale));
    const Rect& area = monitor.rect;
    auto clients = desktop.startClients(1, {area.x + 100, area.y + 100, 400, 300}, "Dragged");
    const xcb_window_t client = clients.windows.front();
    const auto fractions = gridFractions(sections);

    // The server's memory is read between the steps, so that the difference of two neighbouring
    // readings belongs to what happened between them: the bare helper's start, Zelvaro's launch,
    // then the drag and the shows. The client is already open at the first reading and drops out
    // of the differences.
    const std::int64_t beforeBareKb = serverKb(desktop);
    BareOverlay bare = startBareOverlay(desktop, fractions, area);
    const std::int64_t beforeZelvaroKb = serverKb(desktop);
    // The same fractions as the bare helper got, so both sides cover the same places.
    json layouts = {{"Bench", layoutJson(fractions)}};
    auto zelvaro = desktop.startZelvaro(config_.zelvaro, layouts.dump());
    if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");
    // Launch work has to settle first, or it would run on into the memory reading and the start of
    // the drag.
    waitUntilQuiet(zelvaro->pid(), 200, 10'000);
    const std::int64_t afterLaunchKb = serverKb(desktop);
    if (!desktop.beginTitleBarDrag(client)) throw std::runtime_error("the drag did not start");
    waitUntilQuiet(zelvaro->pid(), 50, 3000);

    ShowRounds shows =
        pairedShows(desktop, zelvaro->pid(), bare.process->pid(),
                    static_cast<std::size_t>(sections), bare.windows, config_.latencyRepetitions);
    // Read before the shaped helper starts, whose windows would otherwise be counted as the cost
    // of the shows.
    const std::int64_t afterShowsKb = serverKb(desktop);
    // The floor: a bare client mapping windows of the same shapes (border rings, and a disc
    // of the number's circle above each), paired with Zelvaro's shows again. Its pictures
    // would change nothing of the server's work for the shapes, so it has none.
    json floor;
    // The disc's diameter holds for 1x only. At another scale the floor stays null and the entry
    // gets no "vsShapedFloor".
    if (scale == 1.0) {
        BareOverlay shaped = startBareOverlay(desktop, fractions, area, circleDiameter);
        // The plain helper listens for the same Shift key, so left running it would map its
        // windows during the shaped helper's shows. It stays paused to the end of this block.
        PausedProcess plain(bare.process->pid());
        ShowRounds vsFloor = pairedShows(desktop, zelvaro->pid(), shaped.process->pid(),
                                         static_cast<std::size_t>(sections), shaped.windows,
                                         config_.latencyRepetitions);
        floor = vsFloor.rounds.toJson();
        floor["serverCpuMs"] = vsFloor.serverCpu;
    }
    // The button has been down since the drag began, and both sets of rounds needed it held.
    desktop.control().button(1, false);
    desktop.control().sync();

    json entry = shows.rounds.toJson();
    entry["name"] = name;
    entry["monitor"] = {area.width, area.height};
    entry["scale"] = scale;
    entry["sections"] = sections;
    // This is 0 when too few windows ever appeared, because showDrawn() stores the set only once
    // it has at least the number asked for.
    entry["sectionWindowsFound"] = shows.sectionWindows.size();
    entry["firstShow"] = shows.first;
    entry["serverCpuMs"] = shows.serverCpu;
    entry["serverKb"] = {{"beforeBare", beforeBareKb},
                         {"beforeZelvaro", beforeZelvaroKb},
                         {"afterLaunch", afterLaunchKb},
                         {"afterShows", afterShowsKb}};
    entry["zelvaroRssKb"] = ProcessStats::read(zelvaro->pid()).rssKb;
    if (!floor.is_null()) entry["vsShapedFloor"] = floor;
    return entry;
}

// In a round Zelvaro's overlay is shown on the first monitor and the pointer crosses with Control
// still down; the time runs from that motion to the sections drawn on the second. The baseline has
// no crossing: it is the bare helper's ordinary show on the second monitor, timed from its key
// press.
json LargeOverlayScenario::follow() {
    progress("large: following onto another monitor");
    TestDesktop::Options options;
    options.monitors = TestDesktop::twoMonitors();
    ScenarioDesktop desktop(folderFor("large-follow"), options, config_.self);
    desktop.trackDrawing();
    const Rect first = options.monitors.front().rect;
    const Rect second = options.monitors.back().rect;
    constexpr int sections = 12;
    auto clients = desktop.startClients(1, {first.x + 100, first.y + 100, 400, 300}, "Dragged");
    const xcb_window_t client = clients.windows.front();
    // Noted before Zelvaro starts, so that placeFrame() can put the frame back there and the drag
    // begins from a known place.
    const Rect start = *desktop.frameRect(client);
    const auto fractions = gridFractions(sections);
    BareOverlay bare = startBareOverlay(desktop, fractions, second);
    json layouts = {{"Bench", layoutJson(fractions)}};
    auto zelvaro = desktop.startZelvaro(config_.zelvaro, layouts.dump());
    if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");
    desktop.placeFrame(client, start);
    if (!desktop.beginTitleBarDrag(client)) throw std::runtime_error("the drag did not start");
    waitUntilQuiet(zelvaro->pid(), 50, 3000);
    // Where the pointer goes back and forth: a blank spot near the middle of each monitor.
    const std::int32_t homeX = first.x + first.width / 2 + 7;
    const std::int32_t homeY = first.y + first.height / 2 + 3;
    const std::int32_t awayX = second.x + second.width / 2 + 7;
    const std::int32_t awayY = second.y + second.height / 2 + 3;

    PairedRounds rounds;
    // Round 0 replaces this. It survives only when latencyRepetitions is negative and the loop
    // never runs.
    json firstRound = {{"zelvaroMs", -1}, {"baselineMs", -1}, {"failed", true}};
    std::set<xcb_window_t> bareWindows = bare.windows;
    // The bound is inclusive because round 0 is kept apart: 20 repetitions make 21 passes, of
    // which 20 go into the rounds.
    for (int number = 0; number <= config_.latencyRepetitions; ++number) {
        std::optional<double> zelvaroMs;
        std::optional<double> bareMs;
        std::string why;
        {
            PausedProcess paused(bare.process->pid());
            // The previous round left the pointer on the second monitor, so each one starts by
            // going back.
            if (!desktop.dragTo(client, homeX, homeY, 4000)) why += "zelvaro: not back home; ";
            waitUntilQuiet(zelvaro->pid(), 50, 3000);
            // Empty in each round, which makes showDrawn() look the section windows up by name
            // instead of waiting for known ones. The key it presses stays down until hide() below.
            std::set<xcb_window_t> onFirst;
            if (!showDrawn(desktop, controlKey, onFirst, sections)) {
                why += "zelvaro: not shown on the first monitor; ";
            }
            // One motion across, as a quick flick of the mouse gives.
            const std::int64_t crossed = monotonicNs();
            // The clock was read before the motion, so the time includes the frame's way across.
            // Waiting here does not distort it, as the end comes from drawnAt() and not from when
            // the check runs.
            const bool moved = desktop.dragTo(client, awayX, awayY, 4000);
            std::set<xcb_window_t> onSecond;
            std::optional<std::int64_t> drawn;
            desktop.pump(
                [&] {
                    // Collected anew at each check, since the windows may appear a few at a time.
                    // A window counts if it was mapped after the crossing began and lies wholly on
                    // the second monitor, which leaves out those still up from the first.
                    onSecond.clear();
                    for (xcb_window_t w : desktop.overrideRedirectNamed(sectionWindowName)) {
                        auto map = desktop.lastMap().find(w);
                        auto rect = desktop.geometryOf(w);
                        if (map != desktop.lastMap().end() && map->second >= crossed && rect &&
                            inside(*rect, second))
                            onSecond.insert(w);
                    }
                    if (onSecond.size() < static_cast<std::size_t>(sections)) return false;
                    drawn = desktop.drawnAt(onSecond, crossed);
                    return drawn.has_value();
                },
                showTimeoutMs);
            if (moved && drawn) {
                zelvaroMs = nsToMs(*drawn - crossed);
            } else {
                why += "zelvaro: moved " + std::to_string(moved) + ", " +
                       std::to_string(onSecond.size()) + " of " + std::to_string(sections) +
                       " section windows drawn on the second monitor; ";
            }
            // Called after a failed show as well, since Control is still down and would spoil the
            // next round.
            if (!hide(desktop, controlKey, onSecond)) why += "zelvaro: not hidden; ";
        }
        {
            // Zelvaro has had its key released by now; stopped, it takes no processor time from
            // the baseline.
            PausedProcess paused(zelvaro->pid());
            bareMs = showDrawn(desktop, shiftKey, bareWindows, bareWindows.size());
            if (!bareMs) why += "baseline: not drawn; ";
            if (!hide(desktop, shiftKey, bareWindows)) why += "baseline: not hidden; ";
        }
        // Zelvaro runs again and may have events waiting from its pause. They are worked off here
        // rather than in the next timed show.
        waitUntilQuiet(zelvaro->pid(), 50, 3000);
        if (number == 0) {
            firstRound = {{"zelvaroMs", zelvaroMs.value_or(-1)},
                          {"baselineMs", bareMs.value_or(-1)},
                          {"failed", !(zelvaroMs && bareMs)},
                          {"why", why}};
        } else if (zelvaroMs && bareMs) {
            // Only a round with both times is added, which keeps the samples in pairs. The
            // collected text is reported just for round 0 and for failed rounds.
            rounds.add(*zelvaroMs, *bareMs);
        } else {
            rounds.fail("round " + std::to_string(number) + ": " + why);
        }
    }
    desktop.control().button(1, false);
    desktop.control().sync();
    json result = rounds.toJson();
    result["sections"] = sections;
    result["firstRound"] = firstRound;
    return result;
}

}  // namespace zelvaro::bench
