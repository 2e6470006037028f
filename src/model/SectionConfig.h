#pragma once

#include <nlohmann/json.hpp>

namespace zelvaro {

// One section of a layout as four fractions (0..1, unchecked) of a screen's full frame,
// measured from the screen's bottom-left corner.
struct SectionConfig {
    double widthPercentage = 0;
    double heightPercentage = 0;
    double xPercentage = 0;
    double yPercentage = 0;

    bool operator==(const SectionConfig&) const = default;
};

// JSON form: {"widthPercentage":…,"heightPercentage":…,"xPercentage":…,"yPercentage":…},
// written in that order. Reading requires all four as numbers (integers accepted) and
// throws nlohmann::json::exception otherwise; other members are ignored.
void to_json(nlohmann::ordered_json& json, const SectionConfig& section);
void from_json(const nlohmann::ordered_json& json, SectionConfig& section);
void from_json(const nlohmann::json& json, SectionConfig& section);

}  // namespace zelvaro
