#include "ScenarioRunner.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>

#include "OverlayShows.h"
#include "PairedRounds.h"
#include "PausedProcess.h"
#include "ProcessStats.h"
#include "ScenarioDesktop.h"
#include "Summary.h"
#include "support/x11/Monotonic.h"

namespace zelvaro::bench {

using x11test::monotonicNs;
using x11test::msToNs;
using x11test::nsToMs;

using nlohmann::json;
using namespace overlay;

namespace {

// Where the stand-in window starts, client rectangle.
constexpr Rect windowStart{100, 100, 400, 300};

// Written to stderr and flushed line by line, so a long scenario shows where it is while it still
// runs.
void progress(const std::string& text) { std::cerr << "[scenarios] " << text << std::endl; }

// Tells whether two rectangles agree to within one pixel in position and in size, so rounding of a
// fractional section does not make a snapped window look misplaced. A width of 481 matches 480,
// one of 482 does not. Because the size counts too, a window of another size that merely passes
// over a section is not taken for one that has landed in it.
bool near(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 &&
           std::abs(a.width - b.width) <= 1 && std::abs(a.height - b.height) <= 1;
}

// Lays the monitors of a case side by side without gaps. For four, each x is the sum of the widths
// before it: 1440, then 1440 + 1920 = 3360, then 3360 + 1280 = 4640. Their heights differ on
// purpose of the layout, so callers must read the real rectangles from session().monitors(). Other
// counts, 1 among them, give an empty list and leave the choice of monitor to TestDesktop.
std::vector<TestMonitor> monitorsFor(int count) {
    switch (count) {
        case 2:
            return TestDesktop::twoMonitors();
        case 4:
            return {{"A", {0, 0, 1440, 900}},
                    {"B", {1440, 0, 1920, 1080}},
                    {"C", {3360, 0, 1280, 1024}},
                    {"D", {4640, 0, 1920, 1200}}};
        default:
            return {};
    }
}

std::string round(int number) { return "round " + std::to_string(number) + ": "; }

}  // namespace

ScenarioRunner::ScenarioRunner(Config config) : config_(std::move(config)) {}

// Gives a scenario an empty folder under the work folder. Whatever an earlier run left under the
// same name is deleted recursively first, so two desktops that live at the same time need
// different names, as the two crowds of scale() have. Filesystem errors are thrown; since
// scenarios call this from inside their own run, runAll() turns them into an error entry.
std::filesystem::path ScenarioRunner::folderFor(const std::string& name) {
    auto folder = config_.workFolder / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs the wanted scenarios in table order. An exception ends only the scenario that threw it: its
// entry becomes an object with an "error" text, and the next one starts as usual. Partial results
// of a scenario that throws are lost, since they live in its local variables.
json ScenarioRunner::runAll() {
    json results = json::object();
    // An empty selection means every scenario; otherwise the name must match a key of the table
    // below exactly.
    const auto wanted = [this](const std::string& name) {
        return config_.only.empty() || config_.only.contains(name);
    };
    // The string is both the name to select by and the key in the report. The table fixes the
    // order of execution, while the JSON object keeps its keys sorted, so the report's order is a
    // different one.
    const std::vector<std::pair<std::string, json (ScenarioRunner::*)()>> scenarios{
        {"snap", &ScenarioRunner::snapLatency}, {"overlay", &ScenarioRunner::overlayLatency},
        {"drag", &ScenarioRunner::dragCpu},     {"highlight", &ScenarioRunner::highlight},
        {"idle", &ScenarioRunner::idle},        {"memory", &ScenarioRunner::memory},
        {"scale", &ScenarioRunner::scale}};
    for (const auto& [name, run] : scenarios) {
        if (!wanted(name)) continue;
        const std::int64_t start = monotonicNs();
        try {
            results[name] = (this->*run)();
        } catch (const std::exception& error) {
            results[name] = {{"error", error.what()}};
        }
        // Added to failed scenarios as well. This needs the result to be a JSON object: indexing
        // an array by a string key throws in nlohmann::json, and this line is outside the try
        // block. A scenario that collects a list therefore has to wrap it, as overlayLatency()
        // does with "configurations".
        results[name]["seconds"] = nsToMs(monotonicNs() - start) / 1000;
        progress(name + ": " + results[name].dump());
    }
    return results;
}

// 1. From the button release to the ConfigureNotify that shows the window in its section,
// against a bare _NET_MOVERESIZE_WINDOW that a minimal client sends on the same release. Each
// side runs alone: the other is stopped for the length of its round.
json ScenarioRunner::snapLatency() {
    // Declared first and so destroyed last: the clients, the helper and Zelvaro below go away
    // while their desktop still exists. The same order is kept in the other scenarios.
    ScenarioDesktop desktop(folderFor("snap"), {}, config_.self);
    auto clients = desktop.startClients(1, windowStart, "Dragged");
    const xcb_window_t client = clients.windows.front();
    // The frame's rectangle as first placed. Each side of each round puts the frame back here, so
    // both drag the same window over the same path.
    const Rect start = *desktop.frameRect(client);
    const Rect monitor = desktop.session().monitors().front().rect;
    // The default layout: one section, the middle quarter of the screen.
    const Rect target = onMonitor({0.5, 0.5, 0.25, 0.25}, monitor);
    // The drop point lies off the section's middle, 40 pixels right and 30 down. For a section at
    // x 720 that is 480 wide, dropX is 720 + 240 + 40 = 1000. Both sides release at this same
    // point.
    const std::int32_t dropX = target.x + target.width / 2 + 40;
    const std::int32_t dropY = target.y + target.height / 2 + 30;
    auto mover = desktop.startHelper({"helper-bare-mover"});
    auto zelvaro = desktop.startZelvaro(config_.zelvaro, std::nullopt);
    if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");

    PairedRounds rounds;
    const xcb_window_t frame = desktop.frameOf(client);
    // Looks at the frame's last recorded ConfigureNotify, so it changes only as pump() reads
    // events. placeFrame() has to move the frame away before each side, or the rectangle left by
    // the previous side would satisfy this at once.
    const auto atTarget = [&] {
        auto seen = desktop.lastConfigure().find(frame);
        return seen != desktop.lastConfigure().end() && near(seen->second.rect, target);
    };
    // Only for failure messages: where the frame was last seen, as "x,y widthxheight".
    const auto frameText = [&] {
        const Rect last = desktop.lastConfigure().at(frame).rect;
        return std::to_string(last.x) + "," + std::to_string(last.y) + " " +
               std::to_string(last.width) + "x" + std::to_string(last.height);
    };
    // Round 0 is a warm-up, shown apart: Qt makes the overlay's windows on first show.
    json warmUp;
    // Runs one round more than the configured number, because round 0 is kept out of the
    // statistics: with 30 repetitions there are 31 rounds and at most 30 pairs.
    for (int number = 0; number <= config_.latencyRepetitions; ++number) {
        std::optional<double> zelvaroMs;
        std::optional<double> bareMs;
        // Collects the reasons of both sides, so that one failure message describes the whole
        // round.
        std::string why;
        // Zelvaro: the modifier shows the overlay during the drag, the release snaps.
        {
            // The helper stays stopped for as long as this object lives. The braces around each
            // side are therefore part of the measurement: they let the stopped process go on
            // before the other one is paused.
            PausedProcess paused(mover->pid());
            desktop.placeFrame(client, start);
            const bool dragging = desktop.beginTitleBarDrag(client);
            // Taken before the key is sent, so that maps from this show can be told from those an
            // earlier round left in lastMap().
            const std::int64_t pressed = monotonicNs();
            desktop.control().key(controlKey, true);
            const bool shown = desktop.pump(
                [&] {
                    return allAfter(desktop.lastMap(),
                                    desktop.overrideRedirectNamed(sectionWindowName), pressed);
                },
                2000);
            const bool stepped = desktop.dragTo(client, dropX, dropY, 20);
            // Taken before the button event is sent, so the latency includes handing the release
            // to the server. The end is the arrival stamp of the ConfigureNotify, not the moment
            // pump() returned: a release at 1000.0 ms and an event stamped 1004.5 ms give 4.5 ms,
            // however late the loop gets to look.
            const std::int64_t released = monotonicNs();
            desktop.control().button(1, false);
            const bool snapped = desktop.pump(atTarget, 2000);
            const std::int64_t seen = desktop.lastConfigure().at(frame).ns;
            // The modifier goes up only after the snap was seen or timed out, so the release of
            // the button happens with the key held.
            desktop.control().key(controlKey, false);
            desktop.control().sync();
            // A time counts only if each step before it worked. With a drag that never started,
            // for example, the last ConfigureNotify may be the one from placeFrame(), older than
            // the release.
            if (dragging && shown && stepped && snapped) {
                zelvaroMs = nsToMs(seen - released);
            } else {
                why += "zelvaro: drag " + std::to_string(dragging) + ", overlay " +
                       std::to_string(shown) + ", steps " + std::to_string(stepped) + ", snapped " +
                       std::to_string(snapped) + ", frame " + frameText() + "; ";
            }
        }
        // The bare client: the same drag and release, without the modifier, Zelvaro stopped.
        {
            PausedProcess paused(zelvaro->pid());
            desktop.placeFrame(client, start);
            // The target is the frame's outer rectangle, while the helper is told a client size.
            // The conversion leaves room for the decorations, so that both sides end with the same
            // outer frame and atTarget can judge them alike.
            const auto [width, height] = desktop.clientSizeFor(client, target);
            // Remembered before the command is written, so that the search below starts behind the
            // "armed" lines of earlier rounds and cannot take one of them for this reply.
            const std::size_t from = mover->lineCount();
            mover->writeLine("arm " + std::to_string(client) + " " + std::to_string(target.x) +
                             " " + std::to_string(target.y) + " " + std::to_string(width) + " " +
                             std::to_string(height));
            // The answer is awaited before the drag begins; otherwise the button could be released
            // before the helper knows which window to move and where.
            const bool armed = mover->waitForLine("armed", 2000, from).has_value();
            const bool dragging = desktop.beginTitleBarDrag(client);
            const bool stepped = desktop.dragTo(client, dropX, dropY, 20);
            const std::int64_t released = monotonicNs();
            desktop.control().button(1, false);
            const bool moved = desktop.pump(atTarget, 2000);
            const std::int64_t seen = desktop.lastConfigure().at(frame).ns;
            if (armed && dragging && stepped && moved) {
                bareMs = nsToMs(seen - released);
            } else {
                why += "baseline: armed " + std::to_string(armed) + ", drag " +
                       std::to_string(dragging) + ", steps " + std::to_string(stepped) +
                       ", moved " + std::to_string(moved) + ", frame " + frameText();
            }
        }
        // Zelvaro catches up with what it missed while stopped before its next round.
        waitUntilQuiet(zelvaro->pid(), 50, 3000);
        // The warm-up is reported with -1 for a side that gave no time. It never enters the
        // rounds, and its failure text is dropped.
        if (number == 0) {
            warmUp = {{"zelvaroMs", zelvaroMs.value_or(-1)}, {"baselineMs", bareMs.value_or(-1)}};
        } else if (zelvaroMs && bareMs) {
            // Only complete pairs are added. If one side failed, the time of the other is dropped
            // with it, which keeps the two series the same length and matched round by round.
            rounds.add(*zelvaroMs, *bareMs);
        } else {
            rounds.fail(round(number) + why);
        }
    }
    json result = rounds.toJson();
    result["warmUp"] = warmUp;
    result["target"] = {target.x, target.y, target.width, target.height};
    return result;
}

// 2. From the modifier press to the last section window drawn (XDamage), the first show after
// start included, against a bare client whose override-redirect windows of the same places
// draw at map (a background pixel). Both show during a title-bar drag, as a user sees the
// overlay; each runs alone, the other stopped.
json ScenarioRunner::overlayLatency() {
    json result = json::array();
    // Cases are named monitors first: "2x12" is two monitors with twelve sections. An empty
    // selection runs them all.
    const auto wanted = [&](int monitors, int sections) {
        return config_.overlayCases.empty() ||
               config_.overlayCases.contains(std::to_string(monitors) + "x" +
                                             std::to_string(sections));
    };
    for (int monitors : {1, 2, 4}) {
        // Saves building a desktop from which no case is wanted. The four counts here repeat the
        // list of the inner loop; a count added only there would be skipped whenever it is the
        // sole one selected for a monitor count.
        if (!wanted(monitors, 1) && !wanted(monitors, 12) && !wanted(monitors, 50) &&
            !wanted(monitors, 100))
            continue;
        TestDesktop::Options options;
        options.monitors = monitorsFor(monitors);
        ScenarioDesktop desktop(folderFor("overlay-" + std::to_string(monitors)), options,
                                config_.self);
        // Must be on before the overlay windows appear, because a window counts as drawn only from
        // the drawing recorded since its last map.
        desktop.trackDrawing();
        // The overlay goes on the monitor under the pointer: the last one, so that with
        // several it is not the primary one. The dragged window starts there.
        const Rect monitor = desktop.session().monitors().back().rect;
        const Rect windowRect{monitor.x + 100, monitor.y + 100, 400, 300};
        auto clients = desktop.startClients(1, windowRect, "Dragged");
        const xcb_window_t client = clients.windows.front();
        const Rect start = *desktop.frameRect(client);
        // The desktop and the dragged window serve all section counts of one monitor setup, while
        // Zelvaro and the bare overlay are started anew for each count. That gives every
        // configuration a true first show.
        for (int sections : {1, 12, 50, 100}) {
            if (!wanted(monitors, sections)) continue;
            progress("overlay: " + std::to_string(monitors) + " monitor(s), " +
                     std::to_string(sections) + " sections");
            // The same fractions feed the bare windows and Zelvaro's layout, so both have to draw
            // equally many rectangles in the same places.
            const auto fractions = gridFractions(sections);
            BareOverlay bare = startBareOverlay(desktop, fractions, monitor);

            json layouts = {{"Bench", layoutJson(fractions)}};
            auto zelvaro = desktop.startZelvaro(config_.zelvaro, layouts.dump());
            if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");
            desktop.placeFrame(client, start);
            // Throwing ends the whole scenario, not just this configuration: runAll() then reports
            // the error alone, without the configurations already measured.
            if (!desktop.beginTitleBarDrag(client))
                throw std::runtime_error("the drag did not start");
            // The drag's first move is Zelvaro's to handle before the key, as when a user
            // presses it a moment into the drag: the show is timed, not the drag's start.
            waitUntilQuiet(zelvaro->pid(), 50, 3000);

            // Round 0 is the first show of each after start (Qt makes the native windows then).
            ShowRounds shows = pairedShows(desktop, zelvaro->pid(), bare.process->pid(),
                                           static_cast<std::size_t>(sections), bare.windows,
                                           config_.latencyRepetitions);
            // One drag spans all the shows of a configuration; it ends here, before the next
            // Zelvaro is started on the same desktop.
            desktop.control().button(1, false);
            desktop.control().sync();
            json entry = shows.rounds.toJson();
            entry["monitors"] = monitors;
            entry["sections"] = sections;
            // Stands beside "sections" so that a reader of the report can see whether the number
            // of windows timed fits the number of sections asked for.
            entry["sectionWindowsFound"] = shows.sectionWindows.size();
            entry["firstShow"] = shows.first;
            result.push_back(entry);
        }
    }
    return {{"configurations", result}};
}

// 3. CPU over scripted drags with the overlay shown: Zelvaro, the window manager and two
// minimal readers of the same events (one reading every event as it comes, one reading at
// most once per 8 ms), all in the same drags, from the scheduler's nanosecond counts. The
// drags come at the window manager's pace (each step waits for its move) and at a mouse's
// fixed report rates, which do not wait.
json ScenarioRunner::dragCpu() {
    ScenarioDesktop desktop(folderFor("drag"), {}, config_.self);
    auto clients = desktop.startClients(1, windowStart, "Dragged");
    const xcb_window_t client = clients.windows.front();
    const Rect start = *desktop.frameRect(client);
    auto reader = desktop.startHelper({"helper-minimal-reader"});
    // Both readers run during the same drags as Zelvaro and nothing is paused here: CPU time is
    // counted per process, so they can be measured side by side, unlike the latencies.
    auto heldOffReader = desktop.startHelper({"helper-minimal-reader", "--hold-off-ms", "8"});
    auto zelvaro = desktop.startZelvaro(config_.zelvaro, std::nullopt);
    if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");
    const pid_t wm = desktop.session().windowManagerPid();
    // Asks a helper how many events it has read. The line position is taken before the question,
    // so an old reply is not matched, and substr(6) cuts the six characters of "count ": "count
    // 512" gives 512. Without a reply within two seconds the result is -1.
    const auto countOf = [](ChildProcess& helper) {
        const std::size_t from = helper.lineCount();
        helper.writeLine("count");
        auto line = helper.waitForLine("count ", 2000, from);
        return line ? std::stoll(line->text.substr(6)) : -1;
    };

    // How fast the pointer is moved. With 1000 configured steps, the 1 kHz drag lasts about 1000 x
    // 1 ms = 1 s and the 125 Hz drag 250 x 8 ms = 2 s. The lower bound of one step keeps a drag to
    // measure when fewer than four steps are configured.
    struct Pacing {
        std::string name;
        std::int64_t intervalNs;  // 0: each step waits for the window manager's move
        int steps;
    };
    // At 125 Hz a quarter of the steps keeps the drag as long as at 1 kHz twice over.
    const std::vector<Pacing> pacings{{"manager", 0, config_.dragSteps},
                                      {"1kHz", 1'000'000, config_.dragSteps},
                                      {"125Hz", 8'000'000, std::max(1, config_.dragSteps / 4)}};
    json cases = json::array();
    json top;
    for (const Pacing& pacing : pacings) {
        PairedRounds vsWindowManager;
        PairedRounds vsReader;
        PairedRounds vsHeldOffReader;
        json threadsEnded = json::array();
        json readerEvents = json::array();
        json wakeUpsPerMove = json::array();
        for (int rep = 0; rep < config_.cpuRepetitions; ++rep) {
            progress("drag " + pacing.name + ": repetition " + std::to_string(rep + 1));
            // Every repetition starts from the same place, so the drags cover the same pixels and
            // do not creep to the right from one to the next.
            desktop.placeFrame(client, start);
            waitUntilQuiet(zelvaro->pid(), 200, 3000);
            // All three comparisons share the drag, so all three get the failure; otherwise their
            // round numbers would no longer describe the same drags. The button is released here
            // because the normal end of the repetition is skipped.
            if (!desktop.beginTitleBarDrag(client)) {
                const std::string why = round(rep + 1) + "the drag did not start";
                vsWindowManager.fail(why);
                vsReader.fail(why);
                vsHeldOffReader.fail(why);
                desktop.control().button(1, false);
                desktop.control().sync();
                continue;
            }
            const std::int64_t pressed = monotonicNs();
            desktop.control().key(controlKey, true);
            const bool shown = desktop.pump(
                [&] {
                    return allAfter(desktop.lastMap(),
                                    desktop.overrideRedirectNamed(sectionWindowName), pressed);
                },
                3000);
            // Lets the work of showing the overlay end before the first readings, so that only the
            // drag itself is charged.
            waitUntilQuiet(zelvaro->pid(), 100, 2000);
            // The reader is asked before its first CPU reading and again after its last one, which
            // keeps the work of answering out of the time it is charged with.
            const long long readerBefore = countOf(*reader);
            const ProcessStats zBefore = ProcessStats::read(zelvaro->pid());
            const ProcessStats wBefore = ProcessStats::read(wm);
            const ProcessStats rBefore = ProcessStats::read(reader->pid());
            const ProcessStats hBefore = ProcessStats::read(heldOffReader->pid());
            // Counts single steps at the window manager's pace. In a paced drag there is only one
            // verdict for the whole drag, so it is 0 or 1 there, and the failure text below
            // changes its wording to match.
            std::int64_t missed = 0;
            // One pixel right per step: never a reversal, so no shake can take the overlay
            // away.
            if (pacing.intervalNs == 0) {
                for (int step = 0; step < pacing.steps; ++step) {
                    if (!desktop.dragStep(client, 1, 0)) ++missed;
                }
            } else if (!desktop.pacedDrag(client, pacing.steps, 1, 0, pacing.intervalNs)) {
                missed = 1;
            }
            // All of them catch up with the last events before the time is read.
            waitUntilQuiet(zelvaro->pid(), 100, 3000);
            waitUntilQuiet(wm, 100, 3000);
            waitUntilQuiet(reader->pid(), 100, 3000);
            waitUntilQuiet(heldOffReader->pid(), 100, 3000);
            // Read while the button is still down and the overlay still shown: the snap and the
            // hiding that follow the release must not be charged to the drag.
            const ProcessStats zAfter = ProcessStats::read(zelvaro->pid());
            const ProcessStats wAfter = ProcessStats::read(wm);
            const ProcessStats rAfter = ProcessStats::read(reader->pid());
            const ProcessStats hAfter = ProcessStats::read(heldOffReader->pid());
            const long long moves = countOf(*reader) - readerBefore;
            // Kept for failed repetitions too, as is the count of ended threads below. Only a
            // repetition whose drag never started has no entry, so these lists can be longer than
            // the list of wake-ups per move.
            readerEvents.push_back(moves);
            desktop.control().button(1, false);
            desktop.control().key(controlKey, false);
            desktop.control().sync();
            const ProcessDelta z = ProcessDelta::between(zBefore, zAfter);
            threadsEnded.push_back(z.threadsEnded);
            // The test for moves also protects the division below: a drag for which the reader saw
            // nothing has no cost per move.
            if (!shown || missed > 0 || moves <= 0) {
                const std::string why =
                    round(rep + 1) + "overlay " + std::to_string(shown) + ", " +
                    std::to_string(missed) +
                    (pacing.intervalNs == 0 ? " steps without a ConfigureNotify"
                                            : " drags whose frame did not reach the end") +
                    ", " + std::to_string(moves) + " moves read";
                vsWindowManager.fail(why);
                vsReader.fail(why);
                vsHeldOffReader.fail(why);
                continue;
            }
            // An example: 2400 wake-ups over 800 events read give 3 per move. The divisor is what
            // the reader received, not the number of steps sent, as the window manager may answer
            // several motions with one move.
            wakeUpsPerMove.push_back(static_cast<double>(z.wakeUps()) / static_cast<double>(moves));
            // Zelvaro's CPU time is the first value in each of the three comparisons, and it is
            // the same figure in all of them; only the second value changes.
            vsWindowManager.add(nsToMs(z.cpuNs),
                                nsToMs(ProcessDelta::between(wBefore, wAfter).cpuNs));
            vsReader.add(nsToMs(z.cpuNs), nsToMs(ProcessDelta::between(rBefore, rAfter).cpuNs));
            vsHeldOffReader.add(nsToMs(z.cpuNs),
                                nsToMs(ProcessDelta::between(hBefore, hAfter).cpuNs));
        }
        json entry{{"pacing", pacing.name},
                   {"intervalMs", nsToMs(pacing.intervalNs)},
                   {"steps", pacing.steps},
                   {"vsWindowManager", vsWindowManager.toJson()},
                   {"vsReader", vsReader.toJson()},
                   {"vsHeldOffReader", vsHeldOffReader.toJson()},
                   {"wakeUpsPerMove", wakeUpsPerMove},
                   {"readerConfigureEvents", readerEvents},
                   {"zelvaroThreadsEnded", threadsEnded}};
        progress("drag " + pacing.name + ": " + entry.dump());
        // The window manager's pace stays where the report has always found it.
        if (pacing.intervalNs == 0) top = entry;
        // The entry at the window manager's pace thus appears twice in the report: its fields at
        // the top level and the same fields as one element of "pacings".
        cases.push_back(entry);
    }
    top["pacings"] = cases;
    return top;
}

// 3b. Twelve sections, the overlay shown, a drag at a mouse's rate. The highlight: from the
// report that takes the pointer into a section to the first pixels drawn into that section's
// window (a damage object on each window). The fast release: reports every 8 ms to a
// section's middle, the button released right after the last one, against the bare mover's
// request on the same release with Zelvaro stopped; and which section the window landed in.
json ScenarioRunner::highlight() {
    ScenarioDesktop desktop(folderFor("highlight"), {}, config_.self);
    desktop.trackDrawing();
    auto clients = desktop.startClients(1, windowStart, "Dragged");
    const xcb_window_t client = clients.windows.front();
    const Rect start = *desktop.frameRect(client);
    const xcb_window_t frame = desktop.frameOf(client);
    const Rect monitor = desktop.session().monitors().front().rect;
    const auto fractions = gridFractions(12);
    std::vector<Rect> sections;
    for (const Fractions& f : fractions) sections.push_back(onMonitor(f, monitor));
    // Where the pointer counts as over a section: its window, as Zelvaro takes it.
    std::vector<Rect> hitRects;
    // The number of the section whose window holds the point, or -1 for none. The comparisons are
    // strict, so the border pixels belong to no section: a window at x 100 that is 50 wide takes x
    // from 101 to 149. Should windows overlap, the lowest number wins. Until showOverlay() has
    // filled hitRects, the answer is -1.
    const auto hoveredAt = [&](std::int32_t x, std::int32_t y) {
        for (std::size_t i = 0; i < hitRects.size(); ++i) {
            const Rect& r = hitRects[i];
            if (x > r.x && x < r.x + r.width && y > r.y && y < r.y + r.height) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    auto mover = desktop.startHelper({"helper-bare-mover"});
    json layouts = {{"Bench", layoutJson(fractions)}};
    auto zelvaro = desktop.startZelvaro(config_.zelvaro, layouts.dump());
    if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");

    // The section window of each section: the one whose rectangle holds the section's middle.
    std::map<int, xcb_window_t> windowOf;
    // Presses the modifier and waits until the sections are on the screen, not merely mapped. On
    // failure it appends the reason to `why` and returns false with the key still down, so the
    // caller has to go through endDrag() in either case.
    const auto showOverlay = [&](std::string& why) {
        const std::int64_t pressed = monotonicNs();
        desktop.control().key(controlKey, true);
        std::set<xcb_window_t> shown;
        const bool drawn = desktop.pump(
            [&] {
                // Built anew on every check, since the set of windows grows while map events come
                // in. Comparing with the press leaves out windows whose last map belongs to an
                // earlier show.
                shown.clear();
                for (xcb_window_t w : desktop.overrideRedirectNamed(sectionWindowName)) {
                    auto map = desktop.lastMap().find(w);
                    if (map != desktop.lastMap().end() && map->second >= pressed) shown.insert(w);
                }
                // The count is tested first: with only some of the windows mapped, those few could
                // already be drawn and the overlay would pass as complete.
                return shown.size() >= sections.size() &&
                       desktop.drawnAt(shown, pressed).has_value();
            },
            showTimeoutMs);
        if (!drawn) {
            why += "the overlay was not drawn; ";
            return false;
        }
        // Windows are matched to sections from the first drawn show, and later shows use the same
        // ids. Watching starts here too, before any pointer report is sent, so that the first
        // highlight is already recorded.
        if (windowOf.empty()) {
            desktop.watchDrawingOf(shown);
            for (xcb_window_t w : shown) {
                const auto g = desktop.geometryOf(w);
                if (!g) continue;
                for (std::size_t i = 0; i < sections.size(); ++i) {
                    // The middle is used instead of comparing rectangles, because a section's
                    // window need not have exactly the section's size. For a section at x 480 that
                    // is 480 wide, cx is 720, well inside even if the window is inset by some
                    // pixels.
                    const std::int32_t cx = sections[i].x + sections[i].width / 2;
                    const std::int32_t cy = sections[i].y + sections[i].height / 2;
                    if (cx >= g->x && cx < g->x + g->width && cy >= g->y && cy < g->y + g->height)
                        windowOf[static_cast<int>(i)] = w;
                }
            }
            // Filled only when each section has its window, and in section order: hoveredAt()
            // returns a position in this list as the section's number.
            for (std::size_t i = 0; i < sections.size() && windowOf.size() == sections.size();
                 ++i) {
                hitRects.push_back(*desktop.geometryOf(windowOf.at(static_cast<int>(i))));
            }
            if (windowOf.size() != sections.size()) {
                why +=
                    "section windows found for " + std::to_string(windowOf.size()) + " sections; ";
                return false;
            }
        }
        return true;
    };
    // Ends a round in any state, also after a drag or show that failed. The button goes up before
    // the key, so the release happens with the modifier held, and Zelvaro is then given time to
    // finish, so that its remaining work does not fall into the next round.
    const auto endDrag = [&] {
        desktop.control().button(1, false);
        desktop.control().key(controlKey, false);
        desktop.control().sync();
        waitUntilQuiet(zelvaro->pid(), 50, 3000);
    };

    // The highlight, at 1 kHz: right along the top row, then down the last column, three
    // pixels a report; no reversal, so no shake hides the overlay.
    std::vector<double> highlightMs;
    int entries = 0;
    int draws = 0;
    json highlightFailures = json::array();
    for (int number = 1; number <= config_.latencyRepetitions; ++number) {
        std::string why;
        {
            PausedProcess paused(mover->pid());
            desktop.placeFrame(client, start);
            if (!desktop.beginTitleBarDrag(client)) {
                highlightFailures.push_back(round(number) + "the drag did not start");
                endDrag();
                continue;
            }
            if (!showOverlay(why)) {
                highlightFailures.push_back(round(number) + why);
                endDrag();
                continue;
            }
            // One crossing into a section: which one, and when the pointer report that caused it
            // was sent.
            struct Entry {
                int section;
                std::int64_t ns;
            };
            std::vector<Entry> entered;
            // The section already under the pointer when the run starts. Its highlight belongs to
            // the show, so it is not counted as an entry.
            int current = hoveredAt(desktop.pointerX(), desktop.pointerY());
            const std::int64_t interval = 1'000'000;
            const std::int64_t first = monotonicNs();
            // The run stays 40 pixels away from the monitor's right and lower edges. On a monitor
            // 1920 wide at x 0, rightEnd is 1880: a pointer at 1877 still makes a step to 1880,
            // and from 1878 on the run turns downwards. It ends when neither direction has room
            // for three more pixels.
            const std::int32_t rightEnd = monitor.x + monitor.width - 40;
            const std::int32_t bottomEnd = monitor.y + monitor.height - 40;
            for (int step = 0;; ++step) {
                std::int32_t dx = 0, dy = 0;
                if (desktop.pointerX() + 3 <= rightEnd) {
                    dx = 3;
                } else if (desktop.pointerY() + 3 <= bottomEnd) {
                    dy = 3;
                } else {
                    break;
                }
                // Deadlines are counted from the start of the run, not from the previous report,
                // so one late report does not push back all the ones after it.
                const std::int64_t due = first + step * interval;
                // Waiting inside pump() keeps events being read between reports. They are stamped
                // on arrival, so a plain sleep here would give them times that are too late.
                desktop.pump([&] { return monotonicNs() >= due; }, nsToMs(due - monotonicNs()));
                // Taken right before the report is sent. It starts the latency of a section
                // entered with this report, so the sending is included.
                const std::int64_t sent = monotonicNs();
                desktop.control().movePointerBy(dx, dy);
                desktop.movePointerRecorded(dx, dy);
                const int now = hoveredAt(desktop.pointerX(), desktop.pointerY());
                // Remembering -1 between sections matters: moving from 0 through a gap into 1
                // records only the entry into 1, with the report that reached it, and coming back
                // into a section after a gap counts as a new entry.
                if (now != current && now >= 0) entered.push_back({now, sent});
                current = now;
            }
            // The last section entered has a frame's time to be drawn.
            desktop.pump([] { return false; }, 50);
            // Each section entered is drawn twice (highlighted, then not): more draws would
            // mean the damage counted something else.
            for (const auto& [section, window] : windowOf) {
                // Walks through the recorded draws of a window by asking for the next one a
                // nanosecond after the last. It starts at the first report, which leaves out the
                // drawing done while the overlay was being shown.
                for (std::optional<std::int64_t> at = desktop.drawnInto(window, first); at;
                     at = desktop.drawnInto(window, *at + 1)) {
                    ++draws;
                }
            }
            for (const Entry& e : entered) {
                ++entries;
                // Looks for the first whole painting at or after the report, so a draw from before
                // the entry cannot give a negative latency. For a section entered more than once,
                // each entry searches from its own report.
                const auto drawn = desktop.drawnInto(windowOf.at(e.section), e.ns);
                if (!drawn) {
                    highlightFailures.push_back(round(number) + "section " +
                                                std::to_string(e.section) +
                                                " entered, never drawn");
                    continue;
                }
                highlightMs.push_back(nsToMs(*drawn - e.ns));
            }
            endDrag();
        }
    }

    // The fast release: 20-pixel reports every 8 ms from the press to the middle of the
    // section diagonally across, released at once.
    PairedRounds release;
    json landed = json::array();
    // Counts from zero, so this is the sixth of the twelve sections, in the order gridFractions()
    // returns them.
    const int targetSection = 5;
    const Rect target = sections[targetSection];
    const std::int32_t dropX = target.x + target.width / 2;
    const std::int32_t dropY = target.y + target.height / 2;
    // The section whose rectangle the frame has, by its last ConfigureNotify, or -1. It compares
    // with the sections themselves and not with their windows, which are what hoveredAt() uses.
    const auto landedIn = [&]() {
        auto seen = desktop.lastConfigure().find(frame);
        if (seen == desktop.lastConfigure().end()) return -1;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (near(seen->second.rect, sections[i])) return static_cast<int>(i);
        }
        return -1;
    };
    // Moves the pointer to the drop point without waiting for the window manager. Each axis is
    // limited to 20 pixels per report and may finish before the other: with 50 to the right and 30
    // down left to go, the reports are (20, 20), (20, 10) and (10, 0). The limit also makes the
    // last report land exactly, which the loop needs to end, since it compares for equality.
    const auto fastDrag = [&] {
        const std::int64_t interval = 8'000'000;
        const std::int64_t first = monotonicNs();
        for (int step = 0; desktop.pointerX() != dropX || desktop.pointerY() != dropY; ++step) {
            const std::int32_t dx = std::clamp(dropX - desktop.pointerX(), -20, 20);
            // The distance left is taken from the recorded position, so each motion sent through
            // control() has to be recorded too, or the loop would never arrive.
            const std::int32_t dy = std::clamp(dropY - desktop.pointerY(), -20, 20);
            const std::int64_t due = first + step * interval;
            desktop.pump([&] { return monotonicNs() >= due; }, nsToMs(due - monotonicNs()));
            desktop.control().movePointerBy(dx, dy);
            desktop.movePointerRecorded(dx, dy);
        }
    };
    for (int number = 0; number <= config_.latencyRepetitions; ++number) {
        std::optional<double> zelvaroMs;
        std::optional<double> bareMs;
        std::string why;
        {
            PausedProcess paused(mover->pid());
            desktop.placeFrame(client, start);
            const bool dragging = desktop.beginTitleBarDrag(client);
            // Without a drag the overlay is not even asked for, and the key is not pressed.
            const bool shown = dragging && showOverlay(why);
            if (shown) {
                fastDrag();
                const std::int64_t released = monotonicNs();
                desktop.control().button(1, false);
                // Waits for a landing in any section, not just the wanted one. A snap into a
                // neighbour then ends the wait at once and is reported with its number, instead of
                // looking like no snap at all.
                const bool snapped = desktop.pump([&] { return landedIn() >= 0; }, 2000);
                const int in = landedIn();
                // Includes wrong sections, and -1 for a window that landed in none. A round whose
                // overlay did not show adds nothing, so the list can be shorter than the number of
                // rounds.
                if (number > 0) landed.push_back(in);
                if (snapped && in == targetSection) {
                    zelvaroMs = nsToMs(desktop.lastConfigure().at(frame).ns - released);
                } else {
                    why += "zelvaro: landed in section " + std::to_string(in) + "; ";
                }
            } else {
                why += "zelvaro: drag " + std::to_string(dragging) + "; ";
            }
            endDrag();
        }
        {
            // The baseline gets the same fast drag, but without the modifier, as no overlay is
            // involved and the helper acts on the release alone.
            PausedProcess paused(zelvaro->pid());
            desktop.placeFrame(client, start);
            const auto [width, height] = desktop.clientSizeFor(client, target);
            const std::size_t from = mover->lineCount();
            mover->writeLine("arm " + std::to_string(client) + " " + std::to_string(target.x) +
                             " " + std::to_string(target.y) + " " + std::to_string(width) + " " +
                             std::to_string(height));
            const bool armed = mover->waitForLine("armed", 2000, from).has_value();
            const bool dragging = desktop.beginTitleBarDrag(client);
            if (dragging) fastDrag();
            const std::int64_t released = monotonicNs();
            desktop.control().button(1, false);
            // Only the target section ends this wait, as the helper was told exactly where to put
            // the window.
            const bool moved = desktop.pump([&] { return landedIn() == targetSection; }, 2000);
            if (armed && dragging && moved) {
                bareMs = nsToMs(desktop.lastConfigure().at(frame).ns - released);
            } else {
                why += "baseline: armed " + std::to_string(armed) + ", drag " +
                       std::to_string(dragging) + ", moved " + std::to_string(moved);
            }
        }
        waitUntilQuiet(zelvaro->pid(), 50, 3000);
        if (number == 0) continue;  // warm-up
        if (zelvaroMs && bareMs) {
            release.add(*zelvaroMs, *bareMs);
        } else {
            release.fail(round(number) + why);
        }
    }
    json result;
    // A copy, because the report below also gives the samples in the order they were measured.
    std::vector<double> sorted = highlightMs;
    std::sort(sorted.begin(), sorted.end());
    // The sample nearest to 90% of the way through the sorted list, without interpolation. With 30
    // samples the position is 0.9 x 29 = 26.1, rounded to 26, the 27th smallest. An empty list
    // gives 0, which "sectionsEntered" and the failures help to tell from a real value.
    const double p90 = sorted.empty() ? 0
                                      : sorted[static_cast<std::size_t>(std::lround(
                                            0.9 * static_cast<double>(sorted.size() - 1)))];
    result["highlight"] = {{"latencyMs", Summary::of(highlightMs).toJson()},
                           {"p90Ms", p90},
                           {"samples", highlightMs},
                           {"sectionsEntered", entries},
                           {"sectionWindowDraws", draws},
                           {"failed", highlightFailures.size()},
                           {"failureDetails", highlightFailures}};
    result["fastRelease"] = release.toJson();
    result["fastRelease"]["targetSection"] = targetSection;
    result["fastRelease"]["landedIn"] = landed;
    return result;
}

// 4. Zelvaro left alone after one use, with a tray host, a compositor and a session bus.
json ScenarioRunner::idle() {
    TestDesktop::Options options;
    options.trayHost = true;
    ScenarioDesktop desktop(folderFor("idle"), options, config_.self);
    // The bus and the compositor come before the programs, since only those started afterwards get
    // the services' variables in their environment.
    desktop.startSessionBus();
    desktop.startCompositor();
    auto clients = desktop.startClients(1, windowStart, "Dragged");
    const xcb_window_t client = clients.windows.front();
    auto zelvaro = desktop.startZelvaro(config_.zelvaro, std::nullopt);
    if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");
    const pid_t wm = desktop.session().windowManagerPid();
    // One show first: what a shown overlay leaves behind (threads, timers) is idle too.
    bool used = desktop.beginTitleBarDrag(client);
    const std::int64_t pressed = monotonicNs();
    desktop.control().key(controlKey, true);
    // The call to pump() stands before `used` in the condition, so the events are read and the
    // show is waited for even when the drag did not start. `used` stays true only if both worked.
    used = desktop.pump(
               [&] {
                   return allAfter(desktop.lastMap(),
                                   desktop.overrideRedirectNamed(sectionWindowName), pressed);
               },
               showTimeoutMs) &&
           used;
    // Here the modifier goes up before the button, the reverse of the other scenarios: the release
    // happens without the key held.
    desktop.control().key(controlKey, false);
    desktop.control().button(1, false);
    desktop.control().sync();

    progress("idle: " + std::to_string(config_.idleSeconds) + " s");
    // A longer quiet time than elsewhere, so that what follows the hiding of the overlay is over
    // before the idle period begins.
    waitUntilQuiet(zelvaro->pid(), 1000, 10'000);
    const ProcessStats before = ProcessStats::read(zelvaro->pid());
    const ProcessStats wmBefore = ProcessStats::read(wm);
    const std::int64_t began = monotonicNs();
    std::vector<double> sliceWakeUps;
    // Each slice starts from the reading that ended the one before, so no wake-up between two
    // slices is lost. The last reading also serves as the end of the whole period.
    ProcessStats sliceStart = before;
    const int slices = 6;
    for (int slice = 1; slice <= slices; ++slice) {
        // Slice ends are fixed from the beginning and do not drift with the time the readings
        // take. For 60 seconds in 6 slices they fall at 10, 20 and so on up to 60 seconds.
        const std::int64_t until = began + msToNs(config_.idleSeconds * 1000 * slice / slices);
        while (monotonicNs() < until)
            usleep(static_cast<useconds_t>((until - monotonicNs()) / 1000));
        const ProcessStats now = ProcessStats::read(zelvaro->pid());
        sliceWakeUps.push_back(
            static_cast<double>(ProcessDelta::between(sliceStart, now).wakeUps()));
        sliceStart = now;
    }
    const ProcessStats after = sliceStart;
    const ProcessStats wmAfter = ProcessStats::read(wm);
    const ProcessDelta change = ProcessDelta::between(before, after);
    json threads = json::array();
    for (const auto& thread : after.threads) {
        // Starts from the thread's totals; the loop below takes off what it already had at the
        // first reading. A thread created during the period finds no match there and keeps its
        // full totals, all of which arose in the period.
        std::int64_t wakeUps = thread.voluntarySwitches + thread.involuntarySwitches;
        std::int64_t cpuNs = thread.cpuNs;
        for (const auto& old : before.threads) {
            if (old.tid == thread.tid) {
                wakeUps -= old.voluntarySwitches + old.involuntarySwitches;
                cpuNs -= old.cpuNs;
            }
        }
        threads.push_back({{"name", thread.name}, {"wakeUps", wakeUps}, {"cpuMs", nsToMs(cpuNs)}});
    }
    // Threads seen at the first reading whose id is missing from the last, grouped by name. One
    // that both started and ended in between is in neither reading and so is not listed here.
    std::map<std::string, int> endedByName;
    for (const auto& thread : before.threads) {
        bool alive = false;
        for (const auto& now : after.threads) alive = alive || now.tid == thread.tid;
        if (!alive) ++endedByName[thread.name];
    }
    return {{"seconds", nsToMs(monotonicNs() - began) / 1000},
            {"overlayShownBefore", used},
            {"threadCount", after.threads.size()},
            {"cpuMs", nsToMs(change.cpuNs)},
            {"wakeUps", change.wakeUps()},
            {"voluntary", change.voluntarySwitches},
            {"involuntary", change.involuntarySwitches},
            {"threadsEnded", change.threadsEnded},
            {"threadsEndedByName", endedByName},
            {"threadsStarted", change.threadsStarted},
            {"wakeUpsPerSlice", sliceWakeUps},
            {"threads", threads},
            {"windowManagerWakeUps", ProcessDelta::between(wmBefore, wmAfter).wakeUps()}};
}

// 5. Resident memory after start, after the first show and after 100 shows, with 10 layouts
// of 6 sections, against a bare Qt program that shows only a tray icon; a tray host runs for
// both, and each runs alone.
json ScenarioRunner::memory() {
    TestDesktop::Options options;
    options.trayHost = true;
    ScenarioDesktop desktop(folderFor("memory"), options, config_.self);
    desktop.trackDrawing();
    // `zelvaro --panel` reaches the running one through the session bus.
    desktop.startSessionBus();
    auto clients = desktop.startClients(1, windowStart, "Dragged");
    const xcb_window_t client = clients.windows.front();
    const Rect start = *desktop.frameRect(client);
    json layouts = json::object();
    for (int i = 1; i <= 10; ++i) {
        char name[32];
        // The padding to two digits keeps the names in numerical order when they are sorted as
        // text: "Layout 10" comes after "Layout 09", where "Layout 9" would come last.
        std::snprintf(name, sizeof name, "Layout %02d", i);
        layouts[name] = layoutJson(gridFractions(6));
    }
    constexpr int shows = 100;
    // Four moments in the life of one Zelvaro process, each compared with the same baseline
    // reading of that repetition.
    PairedRounds afterStart, afterFirstShow, afterShows, afterPanel;
    json threads = json::array();
    std::string trayLine;
    for (int rep = 0; rep < config_.cpuRepetitions; ++rep) {
        progress("memory: repetition " + std::to_string(rep + 1));
        double startKb = 0, firstKb = 0, showsKb = 0, panelKb = 0;
        // Kept apart from `why`, so that trouble with the control panel does not spoil the figures
        // taken before it was opened.
        std::string panelWhy;
        std::string why;
        {
            auto zelvaro = desktop.startZelvaro(config_.zelvaro, layouts.dump());
            if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");
            waitUntilQuiet(zelvaro->pid(), 500, 10'000);
            startKb = static_cast<double>(ProcessStats::read(zelvaro->pid()).rssKb);
            desktop.placeFrame(client, start);
            if (!desktop.beginTitleBarDrag(client)) why += "the drag did not start; ";
            // Shared by all shows of this process, so that showDrawn() and hide() work on the same
            // set of section windows from one show to the next.
            std::set<xcb_window_t> sections;
            int failedShows = 0;
            for (int show = 1; show <= shows; ++show) {
                // A show and its hide are counted separately, so a round can have up to 200
                // misses. A single one is enough to fail the figures for the shows, since the
                // memory would then stand for fewer than 100 of them.
                if (!showDrawn(desktop, controlKey, sections, 6)) ++failedShows;
                if (!hide(desktop, controlKey, sections)) ++failedShows;
                // Read after the first show was hidden again, so the figure is what the show left
                // behind, not what a visible overlay needs.
                if (show == 1) {
                    waitUntilQuiet(zelvaro->pid(), 500, 10'000);
                    firstKb = static_cast<double>(ProcessStats::read(zelvaro->pid()).rssKb);
                }
            }
            desktop.control().button(1, false);
            desktop.control().sync();
            waitUntilQuiet(zelvaro->pid(), 500, 10'000);
            const ProcessStats stats = ProcessStats::read(zelvaro->pid());
            showsKb = static_cast<double>(stats.rssKb);
            threads.push_back(stats.threads.size());
            // Then the control panel, opened once as from the tray.
            ChildProcess::Options panelOptions;
            panelOptions.environment = desktop.programEnvironment();
            panelOptions.logFile = desktop.session().folder() / "zelvaro-panel.log";
            // This second process only passes the request on and ends; the memory read below is
            // that of the Zelvaro already running. It needs the environment with the session bus
            // to find it.
            ChildProcess panel({config_.zelvaro.string(), "--panel"}, panelOptions);
            const auto exited = panel.wait(std::chrono::milliseconds(10'000));
            if (exited != 0) panelWhy = "zelvaro --panel did not end with 0; ";
            if (!waitUntilQuiet(zelvaro->pid(), 500, 10'000)) panelWhy += "not quiet after it; ";
            panelKb = static_cast<double>(ProcessStats::read(zelvaro->pid()).rssKb);
            if (failedShows > 0) why += std::to_string(failedShows) + " shows or hides missed; ";
        }
        double baselineKb = 0;
        {
            ChildProcess::Options programOptions;
            // The session's own variables, without those of the services: the baseline shows a
            // tray icon and is not given the session bus.
            programOptions.environment = desktop.session().environment();
            programOptions.logFile = desktop.session().folder() / "tray-baseline.log";
            programOptions.captureOutput = true;
            ChildProcess baseline({config_.trayBaseline.string()}, programOptions);
            // The start is allowed 30 seconds. A baseline that does not get ready ends the whole
            // scenario, because there would be nothing to compare any of the figures with.
            auto ready = baseline.waitForLine("Tray baseline ready", 30'000);
            if (!ready) throw std::runtime_error("the tray baseline did not get ready");
            trayLine = ready->text;
            waitUntilQuiet(baseline.pid(), 500, 10'000);
            baselineKb = static_cast<double>(ProcessStats::read(baseline.pid()).rssKb);
        }
        // Added whatever happened later: the start-up figure was read before the first drag, so a
        // failed show does not touch it.
        afterStart.add(startKb, baselineKb);
        if (why.empty()) {
            afterFirstShow.add(firstKb, baselineKb);
            afterShows.add(showsKb, baselineKb);
        } else {
            afterFirstShow.fail(round(rep + 1) + why);
            afterShows.fail(round(rep + 1) + why);
        }
        // The figure after the panel builds on the shows as well, so it needs both to have worked.
        if (why.empty() && panelWhy.empty()) {
            afterPanel.add(panelKb, baselineKb);
        } else {
            std::string failure = round(rep + 1);
            failure += why;
            failure += panelWhy;
            afterPanel.fail(failure);
        }
    }
    return {{"afterStart", afterStart.toJson()},
            {"afterFirstShow", afterFirstShow.toJson()},
            {"afterShows", afterShows.toJson()},
            {"afterPanel", afterPanel.toJson()},
            {"shows", shows},
            {"zelvaroThreadsAfterShows", threads},
            {"trayHost", "trayer"},
            {"baselineSays", trayLine}};
}

// 6. Start-up and per-event cost with 10 and with 1000 other windows open, the two desktops
// measured in alternation, round by round; start-up with 1000 layouts of 10 sections, and
// start-up and memory with 10,000 layouts of one section.
json ScenarioRunner::scale() {
    constexpr int few = 10;
    constexpr int many = 1000;
    // A desktop with its windows, kept for the whole scenario. Members are destroyed in reverse
    // order, so the window processes go before the desktop they are on. The desktop is held by
    // pointer so that the struct can be moved into the vector while the desktop stays where it is.
    struct Crowd {
        std::unique_ptr<ScenarioDesktop> desktop;
        std::vector<ScenarioDesktop::Clients> others;
        ScenarioDesktop::Clients dragged;
        Rect start;
    };
    std::vector<Crowd> crowds;
    // The order fixes the meaning of the index later on: 0 is the desktop with few windows, 1 the
    // one with many.
    for (int count : {few, many}) {
        progress("scale: opening " + std::to_string(count) + " windows");
        Crowd crowd;
        crowd.desktop = std::make_unique<ScenarioDesktop>(
            folderFor("scale-" + std::to_string(count)), TestDesktop::Options{}, config_.self);
        // Ten windows per application, as a desktop full of programs has.
        for (int opened = 0; opened < count; opened += 10) {
            crowd.others.push_back(crowd.desktop->startClients(10, {480, 360, 300, 200}, "Crowd"));
        }
        crowd.dragged = crowd.desktop->startClients(1, windowStart, "Dragged");
        crowd.start = *crowd.desktop->frameRect(crowd.dragged.windows.front());
        crowds.push_back(std::move(crowd));
    }
    json manyLayouts = json::object();
    for (int i = 1; i <= 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Layout %04d", i);
        manyLayouts[name] = layoutJson(gridFractions(10));
    }
    // Turned into text once, outside the repetitions, so that each start gets identical content.
    const std::string manyLayoutsText = manyLayouts.dump();
    // Many small layouts: start-up and memory must grow with their number, not its square.
    constexpr int hugeLayoutCount = 10000;
    json hugeLayouts = json::object();
    for (int i = 1; i <= hugeLayoutCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Layout %05d", i);
        hugeLayouts[name] = layoutJson(gridFractions(1));
    }
    const std::string hugeLayoutsText = hugeLayouts.dump();

    // Two ends of a start, both counted from the start of the process: when the ready line came,
    // and when the CPU time last grew.
    struct Start {
        double lineMs = 0;
        double settledMs = 0;
    };
    const auto startOnce = [&](ScenarioDesktop& desktop, const std::optional<std::string>& file,
                               std::unique_ptr<ChildProcess>* keep) -> std::optional<Start> {
        // Openbox goes on working for seconds after a thousand windows were mapped, and after
        // a drag: a start measured meanwhile shares the machine and the server with it.
        for (const Crowd& crowd : crowds) {
            // Waits for both desktops, not only the one about to be used, since they share the
            // machine's processors.
            waitUntilQuiet(crowd.desktop->session().windowManagerPid(), 300, 20'000);
            waitUntilQuiet(crowd.desktop->session().serverPid(), 300, 20'000);
        }
        std::int64_t readyNs = 0;
        std::int64_t settledNs = 0;
        auto zelvaro = desktop.startZelvaro(config_.zelvaro, file, &readyNs, &settledNs);
        if (!zelvaro) return std::nullopt;
        // Must come before the move below, because it still reads the start time from the process
        // object.
        Start times{nsToMs(readyNs - zelvaro->startNs()), nsToMs(settledNs - zelvaro->startNs())};
        // With `keep` the caller owns the process and decides how long it runs; without it the
        // object is destroyed on return, so that only the times are left.
        if (keep) *keep = std::move(zelvaro);
        return times;
    };
    // CPU per 1000 ConfigureNotify of a drag with the overlay hidden: observation alone.
    const auto perThousand = [&](Crowd& crowd, ChildProcess& zelvaro) -> std::optional<double> {
        ScenarioDesktop& desktop = *crowd.desktop;
        const xcb_window_t client = crowd.dragged.windows.front();
        const xcb_window_t frame = desktop.frameOf(client);
        desktop.placeFrame(client, crowd.start);
        waitUntilQuiet(zelvaro.pid(), 300, 10'000);
        if (!desktop.beginTitleBarDrag(client)) return std::nullopt;
        // Read after the drag has begun, and so is the event count below, so that neither the
        // press nor the first move is part of the cost.
        const ProcessStats before = ProcessStats::read(zelvaro.pid());
        const std::int64_t eventsBefore = desktop.configureCount(frame);
        // Missed steps need no handling here, as the cost is divided by the events that really
        // came and not by the steps sent.
        for (int step = 0; step < config_.dragSteps; ++step) desktop.dragStep(client, 1, 0);
        waitUntilQuiet(zelvaro.pid(), 100, 3000);
        const ProcessStats after = ProcessStats::read(zelvaro.pid());
        const auto events = static_cast<double>(desktop.configureCount(frame) - eventsBefore);
        desktop.control().button(1, false);
        desktop.control().sync();
        if (events <= 0) return std::nullopt;
        // An example: 6 ms of CPU time over 300 events give 6 x 1000 / 300 = 20 ms per 1000
        // events.
        return nsToMs(ProcessDelta::between(before, after).cpuNs) * 1000 / events;
    };

    PairedRounds startupLine, startupSettled, perEvent, layoutsStart, hugeStart, hugeRss;
    for (int rep = 0; rep < config_.cpuRepetitions; ++rep) {
        std::optional<Start> starts[2];
        std::optional<double> costs[2];
        // The memory of a Zelvaro without a layouts file, the base for the 10,000 layouts. It
        // stays 0 when that start failed, which the check at the end of the repetition relies on.
        double plainKb = 0;
        for (std::size_t i = 0; i < crowds.size(); ++i) {
            progress("scale: " + std::to_string(i == 0 ? few : many) + " windows, repetition " +
                     std::to_string(rep + 1));
            // Lives for one pass of the loop, so the Zelvaro of the first desktop is gone before
            // the start on the second one is measured.
            std::unique_ptr<ChildProcess> zelvaro;
            starts[i] = startOnce(*crowds[i].desktop, std::nullopt, &zelvaro);
            if (zelvaro && i == 0) {
                // Read before the drag below, so that it is memory after start alone, like the
                // figure it is compared with.
                waitUntilQuiet(zelvaro->pid(), 500, 10'000);
                plainKb = static_cast<double>(ProcessStats::read(zelvaro->pid()).rssKb);
            }
            if (zelvaro) costs[i] = perThousand(crowds[i], *zelvaro);
        }
        progress("scale: 1000 layouts, repetition " + std::to_string(rep + 1));
        // Started on the desktop with few windows, so that against starts[0] only the layouts
        // differ.
        const auto layouts = startOnce(*crowds[0].desktop, manyLayoutsText, nullptr);
        progress("scale: " + std::to_string(hugeLayoutCount) + " layouts, repetition " +
                 std::to_string(rep + 1));
        std::unique_ptr<ChildProcess> huge;
        const auto hugeTimes = startOnce(*crowds[0].desktop, hugeLayoutsText, &huge);
        double hugeKb = 0;
        if (huge) {
            waitUntilQuiet(huge->pid(), 500, 10'000);
            hugeKb = static_cast<double>(ProcessStats::read(huge->pid()).rssKb);
            huge.reset();
        }
        const std::string name = round(rep + 1);
        if (starts[0] && starts[1]) {
            // The larger case comes first and the smaller one second throughout, so each
            // comparison shows the growth: with windows here, with layouts further down.
            startupLine.add(starts[1]->lineMs, starts[0]->lineMs);
            startupSettled.add(starts[1]->settledMs, starts[0]->settledMs);
        } else {
            startupLine.fail(name + "a start did not get ready");
            startupSettled.fail(name + "a start did not get ready");
        }
        if (costs[0] && costs[1]) {
            perEvent.add(*costs[1], *costs[0]);
        } else {
            perEvent.fail(name + "a drag did not start or gave no event");
        }
        if (layouts && starts[0]) {
            // Compared up to the settled moment, whereas the 10,000 layouts below are compared up
            // to the ready line.
            layoutsStart.add(layouts->settledMs, starts[0]->settledMs);
        } else {
            layoutsStart.fail(name + "a start did not get ready");
        }
        // Time and memory of the huge file are added or failed together. The tests against 0 leave
        // out a pair in which either process was not there to be read.
        if (hugeTimes && starts[0] && hugeKb > 0 && plainKb > 0) {
            hugeStart.add(hugeTimes->lineMs, starts[0]->lineMs);
            hugeRss.add(hugeKb, plainKb);
        } else {
            hugeStart.fail(name + "a start did not get ready");
            hugeRss.fail(name + "a start did not get ready");
        }
    }
    return {{"few", few},
            {"many", many},
            {"startupToLine", startupLine.toJson()},
            {"startupSettled", startupSettled.toJson()},
            {"cpuMsPer1000Events", perEvent.toJson()},
            {"thousandLayouts", layoutsStart.toJson()},
            {"hugeLayoutCount", hugeLayoutCount},
            {"hugeLayoutsToLine", hugeStart.toJson()},
            {"hugeLayoutsRssKb", hugeRss.toJson()}};
}

}  // namespace zelvaro::bench
