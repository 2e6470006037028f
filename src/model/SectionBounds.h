#pragma once

namespace zelvaro {

// The four fractions measured from a shown section window (see measureSectionBounds).
struct SectionBounds {
    double widthPercentage = 0;
    double heightPercentage = 0;
    double xPercentage = 0;
    double yPercentage = 0;
};

}  // namespace zelvaro
