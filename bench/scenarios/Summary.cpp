/*
 * Reduces a list of measurements to count, extremes, median and quartiles, sorting its own copy
 * first because quantile reads by rank.
 */
#include "Summary.h"

#include <algorithm>

namespace zelvaro::bench {

namespace {

// Linear interpolation between the closest ranks.
double quantile(const std::vector<double>& sorted, double q) {
    // For 1, 2, 3, 10 and q 0.25 the position is 0.75, giving 1 + (2 - 1) * 0.75 = 1.75. The list
    // must not be empty, or size() - 1 wraps around.
    const double position = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * fraction;
}

}  // namespace

Summary Summary::of(std::vector<double> values) {
    Summary summary;
    summary.count = values.size();
    // No values leave every figure at 0.
    if (values.empty()) return summary;
    std::sort(values.begin(), values.end());
    summary.min = values.front();
    summary.max = values.back();
    summary.median = quantile(values, 0.5);
    summary.q1 = quantile(values, 0.25);
    summary.q3 = quantile(values, 0.75);
    return summary;
}

nlohmann::json Summary::toJson() const {
    return {{"count", count}, {"median", median}, {"min", min},
            {"max", max},     {"q1", q1},         {"q3", q3}};
}

}  // namespace zelvaro::bench
