// The scenario driver. `run` measures Zelvaro and its baselines on private desktops and
// writes the results as JSON; `report` turns those and the microbenchmarks' JSON into
// docs/performance.md; the helper modes are the stand-in programs the scenarios start.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BareMoverHelper.h"
#include "BareOverlayHelper.h"
#include "ClientWindowsHelper.h"
#include "LargeOverlayScenario.h"
#include "MinimalReaderHelper.h"
#include "ReportWriter.h"
#include "ScenarioRunner.h"
#include "StartupReaderHelper.h"
#include "StartupScenario.h"
#include "support/x11/Monotonic.h"

namespace {

// Goes to standard error and names the two modes meant for people; the helper modes are left out.
void usage() {
    std::fprintf(stderr,
                 "zelvaro_scenarios run --zelvaro PATH --tray-baseline PATH --work DIR --out FILE\n"
                 "                      [--only "
                 "snap,overlay,drag,highlight,idle,memory,scale,large,startup] [--reps N]\n"
                 "                      [--cpu-reps N] [--steps N] [--idle SECONDS]\n"
                 "                      [--overlay-cases 2x12,1x100,4K/12,2x/100,follow]\n"
                 "zelvaro_scenarios report --micro FILE --scenarios FILE --notes FILE --out FILE\n"
                 "                      [--command TEXT] [--seconds N]\n");
}

// Reads the arguments as pairs of name and value. A last name without a value is ignored, a
// repeated name keeps its last value, and unknown names are stored without complaint.
std::map<std::string, std::string> options(const std::vector<std::string>& args) {
    std::map<std::string, std::string> found;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) found[args[i]] = args[i + 1];
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zelvaro::bench;
    if (argc < 2) {
        usage();
        return 2;
    }
    const std::string mode = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        // The helpers get their arguments untouched, before the pairing into options, because each
        // reads its own.
        if (mode == "helper-clients") return ClientWindowsHelper::run(args);
        if (mode == "helper-bare-mover") return BareMoverHelper::run(args);
        if (mode == "helper-bare-overlay") return BareOverlayHelper::run(args);
        if (mode == "helper-minimal-reader") return MinimalReaderHelper::run(args);
        if (mode == "helper-startup-reader") return StartupReaderHelper::run(args);
        auto given = options(args);
        if (mode == "run") {
            ScenarioRunner::Config config;
            // Indexing a missing name inserts an empty string, which the check for required
            // options below relies on. It also makes contains() true from then on, so contains()
            // has to be asked before a name is indexed.
            config.zelvaro = given["--zelvaro"];
            config.trayBaseline = given["--tray-baseline"];
            config.workFolder = given["--work"];
            // The resolved path of this very program, with which the scenarios start its helper
            // modes.
            config.self = std::filesystem::canonical("/proc/self/exe");
            // A value that is not a number makes stoi throw, which ends the program with status 1
            // through the handler below.
            if (given.contains("--reps")) config.latencyRepetitions = std::stoi(given["--reps"]);
            if (given.contains("--cpu-reps"))
                config.cpuRepetitions = std::stoi(given["--cpu-reps"]);
            if (given.contains("--steps")) config.dragSteps = std::stoi(given["--steps"]);
            if (given.contains("--idle")) config.idleSeconds = std::stod(given["--idle"]);
            // "snap,,drag" gives snap and drag. Without the option the set stays empty, which for
            // the large scenario below means that it runs.
            std::stringstream only(given["--only"]);
            for (std::string name; std::getline(only, name, ',');) {
                if (!name.empty()) config.only.insert(name);
            }
            std::stringstream cases(given["--overlay-cases"]);
            for (std::string name; std::getline(cases, name, ',');) {
                if (!name.empty()) config.overlayCases.insert(name);
            }
            // The tray baseline is not among the required options. --out is tested with contains()
            // because it has not been indexed yet.
            if (config.zelvaro.empty() || config.workFolder.empty() || !given.contains("--out")) {
                usage();
                return 2;
            }
            ScenarioRunner runner(config);
            auto results = runner.runAll();
            // This scenario is run here and not by runAll, so the choice made with --only is
            // applied here as well.
            if (config.only.empty() || config.only.contains("large")) {
                const std::int64_t start = zelvaro::x11test::monotonicNs();
                results["large"] = LargeOverlayScenario(config).run();
                // Added after run(), whose result replaces the whole entry. The clock's
                // nanoseconds become milliseconds and then seconds.
                results["large"]["seconds"] =
                    zelvaro::x11test::nsToMs(zelvaro::x11test::monotonicNs() - start) / 1000;
            }
            // Only asked for by name: the scale scenario's start-up rows are the report's.
            if (config.only.contains("startup")) {
                const std::int64_t start = zelvaro::x11test::monotonicNs();
                // StartupScenario keeps a reference to config, which lives until the end of this
                // block.
                results["startup"] = StartupScenario(config).run();
                results["startup"]["seconds"] =
                    zelvaro::x11test::nsToMs(zelvaro::x11test::monotonicNs() - start) / 1000;
                std::cerr << "[scenarios] startup: " << results["startup"].dump() << "\n";
            }
            // Written after the last scenario has finished, so an exception on the way leaves the
            // output file untouched.
            std::ofstream(given["--out"]) << results.dump(2) << "\n";
            return 0;
        }
        if (mode == "report") {
            ReportWriter::Inputs inputs;
            inputs.micro = given["--micro"];
            inputs.scenarios = given["--scenarios"];
            inputs.notes = given["--notes"];
            inputs.command = given.contains("--command") ? given["--command"] : "scripts/bench.sh";
            // Without --seconds the total is 0.
            inputs.totalSeconds = given.contains("--seconds") ? std::stod(given["--seconds"]) : 0;
            std::ofstream(given["--out"]) << ReportWriter::write(inputs);
            return 0;
        }
    } catch (const std::exception& error) {
        // Status 1 means that a run or report failed; 2 is kept for a command line that could not
        // be used.
        std::cerr << "zelvaro_scenarios: " << error.what() << "\n";
        return 1;
    }
    // Reached for a mode that none of the branches above knows.
    usage();
    return 2;
}
