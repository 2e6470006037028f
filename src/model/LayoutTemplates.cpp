#include "model/LayoutTemplates.h"

#include <cstddef>

#include "model/UserLayouts.h"

namespace zelvaro {

namespace {

// `columns` by `rows` equal cells. Fractions are measured from the bottom, so the top row
// comes first to keep the numbers in reading order.
std::vector<SectionConfig> cells(std::size_t columns, std::size_t rows) {
    const double width = 1.0 / static_cast<double>(columns);
    const double height = 1.0 / static_cast<double>(rows);
    std::vector<SectionConfig> sections;
    sections.reserve(columns * rows);
    for (std::size_t row = rows; row-- > 0;) {
        for (std::size_t column = 0; column < columns; ++column) {
            sections.push_back({width, height, static_cast<double>(column) * width,
                                static_cast<double>(row) * height});
        }
    }
    return sections;
}

}  // namespace

std::vector<SectionConfig> templateSections(LayoutTemplate layoutTemplate) {
    switch (layoutTemplate) {
        case LayoutTemplate::empty:
            return {defaultSection};
        case LayoutTemplate::twoColumns:
            return cells(2, 1);
        case LayoutTemplate::threeColumns:
            return cells(3, 1);
        case LayoutTemplate::twoRows:
            return cells(1, 2);
        case LayoutTemplate::grid:
            return cells(2, 2);
        case LayoutTemplate::priorityGrid:
            return {{0.25, 1, 0, 0}, {0.5, 1, 0.25, 0}, {0.25, 1, 0.75, 0}};
    }
    return {defaultSection};
}

}  // namespace zelvaro
