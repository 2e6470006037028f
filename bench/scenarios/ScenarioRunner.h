#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace zelvaro::bench {

// The scenarios, each on fresh private desktops, each with its baseline measured side by side
// in the same rounds. Every wait is on an event or a condition, bounded; a round in which a
// side misses its event is counted as failed and shown, and has no ratio.
class ScenarioRunner {
  public:
    struct Config {
        std::filesystem::path zelvaro;       // the program under test
        std::filesystem::path trayBaseline;  // the bare Qt tray program
        std::filesystem::path self;          // this driver, for its helper modes
        std::filesystem::path workFolder;    // logs and private homes
        int latencyRepetitions = 15;
        int cpuRepetitions = 3;
        int dragSteps = 1000;
        double idleSeconds = 30;
        std::set<std::string> only;  // empty: all
        // Overlay cases as "MONITORSxSECTIONS" ("2x12"), large-monitor ones as "4K/12",
        // "2x/100" or "follow"; empty: every one.
        std::set<std::string> overlayCases;
    };

    explicit ScenarioRunner(Config config);
    nlohmann::json runAll();

    nlohmann::json snapLatency();
    nlohmann::json overlayLatency();
    nlohmann::json dragCpu();
    nlohmann::json highlight();
    nlohmann::json idle();
    nlohmann::json memory();
    nlohmann::json scale();

  private:
    std::filesystem::path folderFor(const std::string& name);

    Config config_;
};

}  // namespace zelvaro::bench
