#pragma once

#include <array>
#include <vector>

#include "model/SectionConfig.h"

namespace zelvaro {

// The starting points a new layout can be made from.
enum class LayoutTemplate {
    // One section in the middle of the screen, as a new layout has always started.
    empty,
    twoColumns,
    threeColumns,
    twoRows,
    grid,
    // A wide centre column (half the screen) with a quarter on either side.
    priorityGrid,
};

// In the order they are offered.
inline constexpr std::array<LayoutTemplate, 6> layoutTemplates{
    LayoutTemplate::empty,   LayoutTemplate::twoColumns, LayoutTemplate::threeColumns,
    LayoutTemplate::twoRows, LayoutTemplate::grid,       LayoutTemplate::priorityGrid,
};

// The template's sections. Except for the empty one they cover the whole screen without
// overlapping, numbered as one reads: left to right, then top to bottom.
std::vector<SectionConfig> templateSections(LayoutTemplate layoutTemplate);

}  // namespace zelvaro
