#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zelvaro::bench {

// The rounds of a side-by-side measurement: each round measures Zelvaro and its baseline
// back to back, and its ratio is Zelvaro's figure over the baseline's of the same round. A
// round in which either side missed its event is counted and described, never dropped
// silently; it has no ratio.
class PairedRounds {
  public:
    void add(double zelvaro, double baseline);
    void fail(const std::string& why);

    std::size_t failed() const { return failures_.size(); }
    std::size_t rounds() const { return zelvaro_.size() + failures_.size(); }
    // zelvaro, baseline and pairedRatio summaries, the samples, failed and failureDetails.
    nlohmann::json toJson() const;

  private:
    std::vector<double> zelvaro_;
    std::vector<double> baseline_;
    std::vector<std::string> failures_;
};

}  // namespace zelvaro::bench
