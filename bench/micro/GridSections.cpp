/*
 * Splits the screen into equal cells, filled row by row as fractions of its size, and shrinks each
 * cell around its centre.
 */
#include "GridSections.h"

#include <cmath>

namespace zelvaro {

std::vector<SectionConfig> gridSections(int count) {
    // Both divisions round up so that every section finds a cell: 10 sections give 4 columns and 3
    // rows, the last holding 2. `count` must be at least 1, since `columns` divides.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    const double cellWidth = 1.0 / columns;
    const double cellHeight = 1.0 / rows;
    const double gap = 0.1;  // of a cell, split between both sides
    std::vector<SectionConfig> sections;
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        SectionConfig section;
        section.widthPercentage = cellWidth * (1 - gap);
        section.heightPercentage = cellHeight * (1 - gap);
        // With 4 columns, column 1 starts at 0.25 * 1.05 = 0.2625 and is 0.225 wide.
        section.xPercentage = cellWidth * (column + gap / 2);
        section.yPercentage = cellHeight * (row + gap / 2);
        sections.push_back(section);
    }
    return sections;
}

}  // namespace zelvaro
