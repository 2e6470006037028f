#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "ScenarioDesktop.h"
#include "ScenarioRunner.h"

namespace zelvaro::bench {

// The overlay on large monitors, at 2x scale and following the pointer onto another monitor,
// with what its pictures add to the X server's memory. Each show is timed to its section
// windows drawn (XDamage) against the bare overlay helper's windows of the same places.
class LargeOverlayScenario {
  public:
    explicit LargeOverlayScenario(const ScenarioRunner::Config& config);
    nlohmann::json run();

    // One monitor of `monitor`'s size with `sections` sections; Zelvaro at `scale` device
    // pixels a logical one.
    nlohmann::json showsOn(const std::string& name, const TestMonitor& monitor, double scale,
                           int sections);
    // Two monitors: the overlay shown on the first, then the pointer crosses to the second;
    // from that motion to the second monitor's section windows drawn.
    nlohmann::json follow();

  private:
    std::filesystem::path folderFor(const std::string& name) const;

    const ScenarioRunner::Config& config_;
};

}  // namespace zelvaro::bench
