/*
 * Times a start of Zelvaro on a nearly empty and on a crowded desktop and returns the paired
 * results as JSON. run() opens both desktops with their windows first and keeps them for the whole
 * measurement; startOnce then waits for quiet, times the reader helper and after it Zelvaro on the
 * same desktop. Each round yields one start per desktop, and three PairedRounds collect the
 * crowded time beside the small one. A round with a failed start is recorded as failed in the
 * three of them.
 */
#include "StartupScenario.h"

#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "PairedRounds.h"
#include "ProcessStats.h"
#include "ScenarioDesktop.h"
#include "support/x11/ChildProcess.h"
#include "support/x11/Monotonic.h"

namespace zelvaro::bench {

using nlohmann::json;
using x11test::ChildProcess;
using x11test::nsToMs;

namespace {

void progress(const std::string& text) { std::cerr << "[scenarios] " << text << std::endl; }

// Milliseconds of one start, each counted from startNs() of the process it times: lineMs and
// settledMs from Zelvaro's, readerMs from the reader's.
struct Start {
    double lineMs = 0;
    double settledMs = 0;
    double readerMs = 0;
};

}  // namespace

StartupScenario::StartupScenario(const ScenarioRunner::Config& config) : config_(config) {}

std::filesystem::path StartupScenario::folderFor(const std::string& name) const {
    auto folder = config_.workFolder / name;
    // Leftovers of an earlier run in the same work folder are deleted, so a desktop begins with an
    // empty folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

json StartupScenario::run() {
    constexpr int few = 10;
    constexpr int many = 1000;
    std::vector<std::unique_ptr<ScenarioDesktop>> desktops;
    // Declared after the desktops and so destroyed before them: the clients go while their desktop
    // still exists.
    std::vector<std::vector<ScenarioDesktop::Clients>> crowds(2);
    for (int count : {few, many}) {
        progress("startup: opening " + std::to_string(count) + " windows");
        desktops.push_back(
            std::make_unique<ScenarioDesktop>(folderFor("startup-" + std::to_string(count)),
                                              x11test::TestDesktop::Options{}, config_.self));
        // Ten windows per application, as a desktop full of programs has.
        for (int opened = 0; opened < count; opened += 10) {
            // One startClients call opens ten windows, so 10 windows come from one call and 1000
            // from a hundred.
            crowds[desktops.size() - 1].push_back(
                desktops.back()->startClients(10, {480, 360, 300, 200}, "Crowd"));
        }
    }
    const auto startOnce = [&](ScenarioDesktop& desktop, int count) -> std::optional<Start> {
        // Openbox goes on working for seconds after a thousand maps: a start measured
        // meanwhile shares the machine and the server with it.
        for (const auto& each : desktops) {
            // Both desktops must be quiet, not just the measured one, because they share the
            // processor.
            waitUntilQuiet(each->session().windowManagerPid(), 300, 20'000);
            waitUntilQuiet(each->session().serverPid(), 300, 20'000);
        }
        Start times;
        {
            // The reader is waited for and its object destroyed in this block, so its run comes
            // before Zelvaro's and not beside it.
            ChildProcess::Options options;
            options.environment = desktop.programEnvironment();
            options.captureOutput = true;
            ChildProcess reader({config_.self.string(), "helper-startup-reader"}, options);
            auto ready = reader.waitForLine("ready", 20'000);
            // A reader that found fewer clients than were opened did not read them all.
            if (!ready || ready->text != "ready " + std::to_string(count)) return std::nullopt;
            times.readerMs = nsToMs(ready->ns - reader.startNs());
            reader.wait(std::chrono::milliseconds(5000));
        }
        // The reader has just kept this server busy, so it has to settle again before Zelvaro is
        // timed.
        waitUntilQuiet(desktop.session().serverPid(), 300, 20'000);
        std::int64_t readyNs = 0;
        std::int64_t settledNs = 0;
        auto zelvaro = desktop.startZelvaro(config_.zelvaro, std::nullopt, &readyNs, &settledNs);
        if (!zelvaro) return std::nullopt;
        times.lineMs = nsToMs(readyNs - zelvaro->startNs());
        times.settledMs = nsToMs(settledNs - zelvaro->startNs());
        return times;
    };

    PairedRounds toLine, settled, reader;
    for (int rep = 0; rep < config_.latencyRepetitions; ++rep) {
        std::optional<Start> starts[2];
        for (int k = 0; k < 2; ++k) {
            // Round 0 measures few and then many, round 1 many and then few, so a drift of the
            // machine does not always fall on the same desktop.
            const int i = (rep + k) % 2;
            progress("startup: " + std::to_string(i == 0 ? few : many) + " windows, round " +
                     std::to_string(rep + 1));
            starts[i] = startOnce(*desktops[i], i == 0 ? few : many);
        }
        if (starts[0] && starts[1]) {
            // The crowded desktop's value goes first and the small one's second, in the same order
            // for the three series.
            toLine.add(starts[1]->lineMs, starts[0]->lineMs);
            settled.add(starts[1]->settledMs, starts[0]->settledMs);
            reader.add(starts[1]->readerMs, starts[0]->readerMs);
        } else {
            const std::string why = "round " + std::to_string(rep + 1) +
                                    ": a start did not get ready or the reader missed clients";
            toLine.fail(why);
            settled.fail(why);
            reader.fail(why);
        }
    }
    return {{"few", few},
            {"many", many},
            {"startupToLine", toLine.toJson()},
            {"startupSettled", settled.toJson()},
            {"readerToReady", reader.toJson()}};
}

}  // namespace zelvaro::bench
