#include "ScenarioRunner.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "ProcessStats.h"
#include "ScenarioDesktop.h"
#include "Summary.h"
#include "support/x11/Monotonic.h"

namespace zelvaro::bench {

using x11test::monotonicNs;
using x11test::msToNs;
using x11test::nsToMs;

using nlohmann::json;

namespace {

constexpr std::uint32_t controlKey = 0xffe3;  // Control_L
constexpr std::uint32_t shiftKey =
    0xffe1;  // Shift_L: the bare overlay's key, which Zelvaro ignores
constexpr const char* sectionWindowName = "Zelva Section";
// Where the stand-in window starts, client rectangle.
constexpr Rect windowStart{100, 100, 400, 300};

void progress(const std::string& text) { std::cerr << "[scenarios] " << text << std::endl; }

// Sections as fractions of a screen measured from its bottom-left corner.
struct Fractions {
    double width, height, x, y;
};

// `count` sections in a near-square grid with small gaps, as in the microbenchmarks.
std::vector<Fractions> gridFractions(int count) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    const double cellWidth = 1.0 / columns;
    const double cellHeight = 1.0 / rows;
    std::vector<Fractions> sections;
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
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

// The root rectangle a section covers on a monitor.
Rect onMonitor(const Fractions& s, const Rect& monitor) {
    const auto width = static_cast<std::int32_t>(std::lround(s.width * monitor.width));
    const auto height = static_cast<std::int32_t>(std::lround(s.height * monitor.height));
    const auto x = monitor.x + static_cast<std::int32_t>(std::lround(s.x * monitor.width));
    const auto bottom = static_cast<std::int32_t>(std::lround(s.y * monitor.height));
    return {x, monitor.y + monitor.height - bottom - height, width, height};
}

bool near(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 &&
           std::abs(a.width - b.width) <= 1 && std::abs(a.height - b.height) <= 1;
}

json ratioJson(const std::vector<double>& subject, const std::vector<double>& baseline) {
    const Summary a = Summary::of(subject);
    const Summary b = Summary::of(baseline);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(subject.size(), baseline.size()); ++i) {
        if (baseline[i] > 0) ratios.push_back(subject[i] / baseline[i]);
    }
    return {{"zelvaro", a.toJson()},
            {"baseline", b.toJson()},
            {"ratioOfMedians", b.median > 0 ? a.median / b.median : 0.0},
            {"pairedRatio", Summary::of(ratios).toJson()}};
}

// Waits until every window in `windows` was mapped (or unmapped) after `since`.
bool allAfter(const std::map<xcb_window_t, std::int64_t>& seen,
              const std::set<xcb_window_t>& windows, std::int64_t since,
              std::int64_t* last = nullptr) {
    std::int64_t latest = 0;
    for (xcb_window_t window : windows) {
        auto found = seen.find(window);
        if (found == seen.end() || found->second < since) return false;
        latest = std::max(latest, found->second);
    }
    if (last) *last = latest;
    return !windows.empty();
}

}  // namespace

ScenarioRunner::ScenarioRunner(Config config) : config_(std::move(config)) {}

std::filesystem::path ScenarioRunner::folderFor(const std::string& name) {
    auto folder = config_.workFolder / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

json ScenarioRunner::runAll() {
    json results = json::object();
    const auto wanted = [this](const std::string& name) {
        return config_.only.empty() || config_.only.contains(name);
    };
    const std::vector<std::pair<std::string, json (ScenarioRunner::*)()>> scenarios{
        {"snap", &ScenarioRunner::snapLatency},
        {"overlay", &ScenarioRunner::overlayLatency},
        {"drag", &ScenarioRunner::dragCpuAndIdle},
        {"memory", &ScenarioRunner::memory},
        {"scale", &ScenarioRunner::scale}};
    for (const auto& [name, run] : scenarios) {
        if (!wanted(name)) continue;
        const std::int64_t start = monotonicNs();
        try {
            results[name] = (this->*run)();
        } catch (const std::exception& error) {
            results[name] = {{"error", error.what()}};
        }
        results[name]["seconds"] = nsToMs(monotonicNs() - start) / 1000;
        progress(name + ": " + results[name].dump());
    }
    return results;
}

// 1. From the button release to the ConfigureNotify that shows the window in its section,
// against a bare _NET_MOVERESIZE_WINDOW that a minimal client sends on the same release.
json ScenarioRunner::snapLatency() {
    ScenarioDesktop desktop(folderFor("snap"), {}, config_.self);
    auto clients = desktop.startClients(1, windowStart, "Dragged");
    const xcb_window_t client = clients.windows.front();
    const Rect start = *desktop.frameRect(client);
    const Rect monitor = desktop.session().monitors().front().rect;
    // The default layout: one section, the middle quarter of the screen.
    const Rect target = onMonitor({0.5, 0.5, 0.25, 0.25}, monitor);
    const std::int32_t dropX = target.x + target.width / 2 + 40;
    const std::int32_t dropY = target.y + target.height / 2 + 30;
    auto mover = desktop.startHelper({"helper-bare-mover"});
    auto zelvaro = desktop.startZelvaro(config_.zelvaro, std::nullopt);
    if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");

    std::vector<double> zelvaroMs;
    std::vector<double> bareMs;
    int zelvaroFailures = 0;
    std::vector<std::string> failureDetails;
    int bareFailures = 0;
    const xcb_window_t frame = desktop.frameOf(client);
    const auto atTarget = [&] {
        auto seen = desktop.lastConfigure().find(frame);
        return seen != desktop.lastConfigure().end() && near(seen->second.rect, target);
    };
    // The first round of each is a warm-up: Qt makes the overlay's windows on first show.
    for (int round = 0; round <= config_.latencyRepetitions; ++round) {
        // Zelvaro: the modifier shows the overlay during the drag, the release snaps.
        {
            desktop.placeFrame(client, start);
            const bool dragging = desktop.beginTitleBarDrag(client);
            const std::int64_t pressed = monotonicNs();
            desktop.control().key(controlKey, true);
            const bool shown = desktop.pump(
                [&] {
                    return allAfter(desktop.lastMap(),
                                    desktop.overrideRedirectNamed(sectionWindowName), pressed);
                },
                2000);
            const bool stepped = desktop.dragTo(client, dropX, dropY, 20);
            const bool ok = dragging && shown && stepped;
            const std::int64_t released = monotonicNs();
            desktop.control().button(1, false);
            const bool snapped = desktop.pump(atTarget, 2000);
            const std::int64_t seen = desktop.lastConfigure().at(frame).ns;
            desktop.control().key(controlKey, false);
            desktop.control().sync();
            if (round > 0) {
                if (ok && snapped) {
                    zelvaroMs.push_back(nsToMs(seen - released));
                } else {
                    ++zelvaroFailures;
                    const Rect last = desktop.lastConfigure().at(frame).rect;
                    failureDetails.push_back(
                        "zelvaro round " + std::to_string(round) + ": drag " +
                        std::to_string(dragging) + ", overlay " + std::to_string(shown) +
                        ", steps " + std::to_string(stepped) + ", snapped " +
                        std::to_string(snapped) + ", frame " + std::to_string(last.x) + "," +
                        std::to_string(last.y) + " " + std::to_string(last.width) + "x" +
                        std::to_string(last.height));
                }
            }
        }
        // The bare client: the same drag and release, without the modifier.
        {
            desktop.placeFrame(client, start);
            const auto [width, height] = desktop.clientSizeFor(client, target);
            const std::size_t from = mover->lineCount();
            mover->writeLine("arm " + std::to_string(client) + " " + std::to_string(target.x) +
                             " " + std::to_string(target.y) + " " + std::to_string(width) + " " +
                             std::to_string(height));
            const bool armed = mover->waitForLine("armed", 2000, from).has_value();
            const bool dragging = desktop.beginTitleBarDrag(client);
            const bool stepped = desktop.dragTo(client, dropX, dropY, 20);
            const bool ok = armed && dragging && stepped;
            const std::int64_t released = monotonicNs();
            desktop.control().button(1, false);
            const bool moved = desktop.pump(atTarget, 2000);
            const std::int64_t seen = desktop.lastConfigure().at(frame).ns;
            if (round > 0) {
                if (ok && moved) {
                    bareMs.push_back(nsToMs(seen - released));
                } else {
                    ++bareFailures;
                    const Rect last = desktop.lastConfigure().at(frame).rect;
                    failureDetails.push_back(
                        "baseline round " + std::to_string(round) + ": armed " +
                        std::to_string(armed) + ", drag " + std::to_string(dragging) + ", steps " +
                        std::to_string(stepped) + ", moved " + std::to_string(moved) + ", frame " +
                        std::to_string(last.x) + "," + std::to_string(last.y) + " " +
                        std::to_string(last.width) + "x" + std::to_string(last.height));
                }
            }
        }
    }
    json result = ratioJson(zelvaroMs, bareMs);
    result["zelvaroSamples"] = zelvaroMs;
    result["baselineSamples"] = bareMs;
    result["failures"] = {{"zelvaro", zelvaroFailures}, {"baseline", bareFailures}};
    result["failureDetails"] = failureDetails;
    result["target"] = {target.x, target.y, target.width, target.height};
    return result;
}

// 2. From the modifier press to the last section window's MapNotify.
json ScenarioRunner::overlayLatency() {
    json result = json::array();
    for (int monitors : {1, 2}) {
        TestDesktop::Options options;
        if (monitors == 2) {
            options.width = 3360;
            options.height = 1080;
            options.monitors = {{"Left", {0, 0, 1440, 900}}, {"Right", {1440, 0, 1920, 1080}}};
        }
        ScenarioDesktop desktop(folderFor("overlay-" + std::to_string(monitors)), options,
                                config_.self);
        // The overlay goes on the screen under the pointer: the last monitor, so that with
        // two it is not the primary one.
        const Rect monitor = desktop.session().monitors().back().rect;
        desktop.movePointer(monitor.x + monitor.width / 2 + 7, monitor.y + monitor.height / 2 + 5);
        for (int sections : {2, 12}) {
            progress("overlay: " + std::to_string(monitors) + " monitor(s), " +
                     std::to_string(sections) + " sections");
            const auto fractions = gridFractions(sections);
            std::vector<std::string> args{"helper-bare-overlay", std::to_string(shiftKey)};
            for (const Fractions& f : fractions) {
                const Rect r = onMonitor(f, monitor);
                args.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                               std::to_string(r.width) + "," + std::to_string(r.height));
            }
            std::string line;
            auto bare = desktop.startHelper(args, &line);
            std::set<xcb_window_t> bareWindows;  // filled once, read below
            std::istringstream ids(line.substr(line.find("ready") + 5));
            for (xcb_window_t window; ids >> window;) bareWindows.insert(window);

            json layouts = {{"Bench", layoutJson(fractions)}};
            auto zelvaro = desktop.startZelvaro(config_.zelvaro, layouts.dump());
            if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");

            // Once: Qt makes the native windows on first show.
            std::int64_t pressed = monotonicNs();
            desktop.control().key(controlKey, true);
            std::int64_t last = 0;
            const bool firstShown = desktop.pump(
                [&] {
                    auto shown = desktop.overrideRedirectNamed(sectionWindowName);
                    return static_cast<int>(shown.size()) >= sections &&
                           allAfter(desktop.lastMap(), shown, pressed, &last);
                },
                5000);
            const double firstShowMs = firstShown ? nsToMs(last - pressed) : -1;
            const std::set<xcb_window_t> sectionWindows =
                desktop.overrideRedirectNamed(sectionWindowName);
            std::int64_t releasedKey = monotonicNs();
            desktop.control().key(controlKey, false);
            desktop.pump([&] { return allAfter(desktop.lastUnmap(), sectionWindows, releasedKey); },
                         2000);

            std::vector<double> zelvaroMs;
            std::vector<double> bareMs;
            int failures = 0;
            for (int rep = 0; rep < config_.latencyRepetitions; ++rep) {
                struct Side {
                    std::uint32_t key;
                    const std::set<xcb_window_t>* windows;
                    std::vector<double>* samples;
                };
                for (const Side& side : {Side{controlKey, &sectionWindows, &zelvaroMs},
                                         Side{shiftKey, &bareWindows, &bareMs}}) {
                    const std::uint32_t key = side.key;
                    const std::set<xcb_window_t>* windows = side.windows;
                    std::vector<double>* samples = side.samples;
                    pressed = monotonicNs();
                    desktop.control().key(key, true);
                    const bool shown = desktop.pump(
                        [&] { return allAfter(desktop.lastMap(), *windows, pressed, &last); },
                        2000);
                    if (shown) {
                        samples->push_back(nsToMs(last - pressed));
                    } else {
                        ++failures;
                    }
                    releasedKey = monotonicNs();
                    desktop.control().key(key, false);
                    desktop.pump(
                        [&] { return allAfter(desktop.lastUnmap(), *windows, releasedKey); }, 2000);
                }
            }
            json entry = ratioJson(zelvaroMs, bareMs);
            entry["monitors"] = monitors;
            entry["sections"] = sections;
            entry["sectionWindowsFound"] = sectionWindows.size();
            entry["firstShowMs"] = firstShowMs;
            entry["failures"] = failures;
            result.push_back(entry);
        }
    }
    return {{"configurations", result}};
}

// 3 and 4. Zelvaro's CPU time against the window manager's over one scripted drag with the
// overlay shown; then Zelvaro left alone.
json ScenarioRunner::dragCpuAndIdle() {
    ScenarioDesktop desktop(folderFor("drag"), {}, config_.self);
    auto clients = desktop.startClients(1, windowStart, "Dragged");
    const xcb_window_t client = clients.windows.front();
    const Rect start = *desktop.frameRect(client);
    auto zelvaro = desktop.startZelvaro(config_.zelvaro, std::nullopt);
    if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");
    const pid_t wm = desktop.session().windowManagerPid();

    std::vector<double> zelvaroMs, wmMs, zelvaroSchedMs, wmSchedMs;
    std::vector<std::int64_t> missedSteps;
    for (int rep = 0; rep < config_.cpuRepetitions; ++rep) {
        progress("drag: repetition " + std::to_string(rep + 1));
        desktop.placeFrame(client, start);
        waitUntilQuiet(zelvaro->pid(), 200, 3000);
        if (!desktop.beginTitleBarDrag(client)) throw std::runtime_error("the drag did not start");
        const std::int64_t pressed = monotonicNs();
        desktop.control().key(controlKey, true);
        desktop.pump(
            [&] {
                return allAfter(desktop.lastMap(), desktop.overrideRedirectNamed(sectionWindowName),
                                pressed);
            },
            3000);
        waitUntilQuiet(zelvaro->pid(), 100, 2000);
        const ProcessStats zBefore = ProcessStats::read(zelvaro->pid());
        const ProcessStats wBefore = ProcessStats::read(wm);
        std::int64_t missed = 0;
        // One pixel right per step: never a reversal, so no shake can take the overlay away.
        for (int step = 0; step < config_.dragSteps; ++step) {
            if (!desktop.dragStep(client, 1, 0)) ++missed;
        }
        // Both catch up with the last events before the time is read.
        waitUntilQuiet(zelvaro->pid(), 100, 3000);
        waitUntilQuiet(wm, 100, 3000);
        const ProcessStats zAfter = ProcessStats::read(zelvaro->pid());
        const ProcessStats wAfter = ProcessStats::read(wm);
        desktop.control().button(1, false);
        desktop.control().key(controlKey, false);
        desktop.control().sync();
        zelvaroMs.push_back(zAfter.cpuMs - zBefore.cpuMs);
        wmMs.push_back(wAfter.cpuMs - wBefore.cpuMs);
        zelvaroSchedMs.push_back(nsToMs(ProcessDelta::between(zBefore, zAfter).cpuNs));
        wmSchedMs.push_back(nsToMs(ProcessDelta::between(wBefore, wAfter).cpuNs));
        missedSteps.push_back(missed);
    }
    json drag = ratioJson(zelvaroMs, wmMs);
    drag["schedstat"] = ratioJson(zelvaroSchedMs, wmSchedMs);
    drag["steps"] = config_.dragSteps;
    drag["missedSteps"] = missedSteps;

    // Idle: nothing happens for the whole interval.
    progress("idle: " + std::to_string(config_.idleSeconds) + " s");
    desktop.placeFrame(client, start);
    waitUntilQuiet(zelvaro->pid(), 1000, 10'000);
    const ProcessStats before = ProcessStats::read(zelvaro->pid());
    const ProcessStats wmBefore = ProcessStats::read(wm);
    const std::int64_t began = monotonicNs();
    std::vector<double> sliceWakeUps;
    ProcessStats sliceStart = before;
    const int slices = 6;
    for (int slice = 1; slice <= slices; ++slice) {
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
    std::map<std::string, int> endedByName;
    for (const auto& thread : before.threads) {
        bool alive = false;
        for (const auto& now : after.threads) alive = alive || now.tid == thread.tid;
        if (!alive) ++endedByName[thread.name];
    }
    json idle = {{"seconds", nsToMs(monotonicNs() - began) / 1000},
                 {"cpuMs", after.cpuMs - before.cpuMs},
                 {"schedCpuMs", nsToMs(change.cpuNs)},
                 {"wakeUps", change.wakeUps()},
                 {"voluntary", change.voluntarySwitches},
                 {"involuntary", change.involuntarySwitches},
                 {"threadsEnded", change.threadsEnded},
                 {"threadsEndedByName", endedByName},
                 {"threadsStarted", change.threadsStarted},
                 {"wakeUpsPerSlice", sliceWakeUps},
                 {"threads", threads},
                 {"windowManagerWakeUps", ProcessDelta::between(wmBefore, wmAfter).wakeUps()}};
    return {{"drag", drag}, {"idle", idle}};
}

// 5. Resident memory after start, with 10 layouts of 6 sections, against a bare Qt program
// that shows only a tray icon; a tray host runs for both.
json ScenarioRunner::memory() {
    TestDesktop::Options options;
    options.trayHost = true;
    ScenarioDesktop desktop(folderFor("memory"), options, config_.self);
    json layouts = json::object();
    for (int i = 1; i <= 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Layout %02d", i);
        layouts[name] = layoutJson(gridFractions(6));
    }
    std::vector<double> zelvaroKb;
    std::vector<double> baselineKb;
    std::string trayLine;
    for (int rep = 0; rep < config_.cpuRepetitions; ++rep) {
        progress("memory: repetition " + std::to_string(rep + 1));
        {
            auto zelvaro = desktop.startZelvaro(config_.zelvaro, layouts.dump());
            if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");
            waitUntilQuiet(zelvaro->pid(), 500, 10'000);
            zelvaroKb.push_back(static_cast<double>(ProcessStats::read(zelvaro->pid()).rssKb));
        }
        {
            ChildProcess::Options programOptions;
            programOptions.environment = desktop.session().environment();
            programOptions.logFile = desktop.session().folder() / "tray-baseline.log";
            programOptions.captureOutput = true;
            ChildProcess baseline({config_.trayBaseline.string()}, programOptions);
            auto ready = baseline.waitForLine("Tray baseline ready", 30'000);
            if (!ready) throw std::runtime_error("the tray baseline did not get ready");
            trayLine = ready->text;
            waitUntilQuiet(baseline.pid(), 500, 10'000);
            baselineKb.push_back(static_cast<double>(ProcessStats::read(baseline.pid()).rssKb));
        }
    }
    json result = ratioJson(zelvaroKb, baselineKb);
    result["trayHost"] = "trayer";
    result["baselineSays"] = trayLine;
    return result;
}

// 6. Per-event cost and start-up time with 10 and with 300 other windows open.
json ScenarioRunner::scale() {
    json result = json::array();
    for (int count : {10, 300}) {
        ScenarioDesktop desktop(folderFor("scale-" + std::to_string(count)), {}, config_.self);
        std::vector<ScenarioDesktop::Clients> crowd;
        // Ten windows per application, as a desktop full of programs has.
        for (int opened = 0; opened < count; opened += 10) {
            crowd.push_back(desktop.startClients(10, {480, 360, 300, 200}, "Crowd"));
        }
        auto clients = desktop.startClients(1, windowStart, "Dragged");
        const xcb_window_t client = clients.windows.front();
        const Rect start = *desktop.frameRect(client);
        const xcb_window_t frame = desktop.frameOf(client);
        std::vector<double> startupMs;
        std::vector<double> cpuPerThousand;
        std::vector<double> schedPerThousand;
        for (int rep = 0; rep < config_.cpuRepetitions; ++rep) {
            progress("scale: " + std::to_string(count) + " windows, repetition " +
                     std::to_string(rep + 1));
            std::int64_t readyNs = 0;
            auto zelvaro = desktop.startZelvaro(config_.zelvaro, std::nullopt, &readyNs);
            if (!zelvaro) throw std::runtime_error("Zelvaro did not get ready");
            startupMs.push_back(nsToMs(readyNs - zelvaro->startNs()));
            desktop.placeFrame(client, start);
            waitUntilQuiet(zelvaro->pid(), 300, 10'000);
            if (!desktop.beginTitleBarDrag(client))
                throw std::runtime_error("the drag did not start");
            const ProcessStats before = ProcessStats::read(zelvaro->pid());
            const std::int64_t eventsBefore = desktop.configureCount(frame);
            for (int step = 0; step < config_.dragSteps; ++step) desktop.dragStep(client, 1, 0);
            waitUntilQuiet(zelvaro->pid(), 100, 3000);
            const ProcessStats after = ProcessStats::read(zelvaro->pid());
            const auto events = static_cast<double>(desktop.configureCount(frame) - eventsBefore);
            desktop.control().button(1, false);
            desktop.control().sync();
            if (events > 0) {
                cpuPerThousand.push_back((after.cpuMs - before.cpuMs) * 1000 / events);
                schedPerThousand.push_back(nsToMs(ProcessDelta::between(before, after).cpuNs) *
                                           1000 / events);
            }
        }
        result.push_back({{"windows", count},
                          {"startupMs", Summary::of(startupMs).toJson()},
                          {"cpuMsPer1000Events", Summary::of(cpuPerThousand).toJson()},
                          {"schedCpuMsPer1000Events", Summary::of(schedPerThousand).toJson()}});
    }
    return {{"configurations", result}};
}

}  // namespace zelvaro::bench
