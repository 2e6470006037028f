#pragma once

#include <nlohmann/json.hpp>
#include <vector>

namespace zelvaro::bench {

// Median and spread of repeated measurements.
struct Summary {
    std::size_t count = 0;
    double median = 0;
    double min = 0;
    double max = 0;
    double q1 = 0;  // first and third quartiles
    double q3 = 0;

    static Summary of(std::vector<double> values);
    nlohmann::json toJson() const;
};

}  // namespace zelvaro::bench
