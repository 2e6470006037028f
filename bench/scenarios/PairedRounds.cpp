#include "PairedRounds.h"

#include "Summary.h"

namespace zelvaro::bench {

void PairedRounds::add(double zelvaro, double baseline) {
    zelvaro_.push_back(zelvaro);
    baseline_.push_back(baseline);
}

void PairedRounds::fail(const std::string& why) { failures_.push_back(why); }

nlohmann::json PairedRounds::toJson() const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < zelvaro_.size(); ++i) {
        // A baseline of zero has no ratio: counted as a failed round.
        ratios.push_back(baseline_[i] > 0 ? zelvaro_[i] / baseline_[i] : 0.0);
    }
    std::vector<std::string> failures = failures_;
    std::vector<double> kept;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        if (baseline_[i] > 0) {
            kept.push_back(ratios[i]);
        } else {
            failures.push_back("round with a baseline of zero");
        }
    }
    return {{"zelvaro", Summary::of(zelvaro_).toJson()},
            {"baseline", Summary::of(baseline_).toJson()},
            {"pairedRatio", Summary::of(kept).toJson()},
            {"zelvaroSamples", zelvaro_},
            {"baselineSamples", baseline_},
            {"ratios", kept},
            {"rounds", rounds()},
            {"failed", failures.size()},
            {"failureDetails", failures}};
}

}  // namespace zelvaro::bench
