/*
 * Keeps both sides' samples in parallel vectors, so index i is one round on both sides, and works
 * out the ratios on export.
 */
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
    // A copy, so this const export can append its own failures. rounds() still counts the member:
    // pairs 4/2 and 3/0 give ratios [2], rounds 2 and failed 1.
    std::vector<std::string> failures = failures_;
    for (std::size_t i = 0; i < zelvaro_.size(); ++i) {
        if (baseline_[i] > 0) {
            ratios.push_back(zelvaro_[i] / baseline_[i]);
        } else {
            failures.emplace_back("a round with a baseline of zero has no ratio");
        }
    }
    return {{"zelvaro", Summary::of(zelvaro_).toJson()},
            {"baseline", Summary::of(baseline_).toJson()},
            {"pairedRatio", Summary::of(ratios).toJson()},
            {"zelvaroSamples", zelvaro_},
            {"baselineSamples", baseline_},
            {"ratios", ratios},
            {"rounds", rounds()},
            {"failed", failures.size()},
            {"failureDetails", failures}};
}

}  // namespace zelvaro::bench
