#pragma once

#include <vector>

#include "model/SectionConfig.h"

namespace zelvaro {

// `count` sections in a near-square grid over the screen, each leaving a small gap to its
// neighbours so that some pointer positions hit no section at all.
std::vector<SectionConfig> gridSections(int count);

}  // namespace zelvaro
