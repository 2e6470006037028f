#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "ScenarioRunner.h"

namespace zelvaro::bench {

// Start-up with 10 and with 1000 other windows open, on two desktops (Openbox) whose windows
// were all mapped first: from the fork to Zelvaro's ready line and to the end of its launch,
// the two desktops in alternation, the first of each round taking turns; beside it the
// start-up reader, a bare client doing the same reading of the windows, as the floor.
class StartupScenario {
  public:
    explicit StartupScenario(const ScenarioRunner::Config& config);
    nlohmann::json run();

  private:
    std::filesystem::path folderFor(const std::string& name) const;

    const ScenarioRunner::Config& config_;
};

}  // namespace zelvaro::bench
