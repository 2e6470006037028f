#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/LayoutOverlay.h"
#include "model/SectionConfig.h"

namespace zelvaro {

// One layout: its name (always the name it is stored under), its sections in order and
// its overlay, built with it and never replaced.
struct UserLayout {
    std::string name;
    std::vector<SectionConfig> sectionConfigs;
    std::shared_ptr<LayoutOverlay> layoutWindow;
};

// Half the screen's width and height, in its middle.
inline constexpr SectionConfig defaultSection{0.5, 0.5, 0.25, 0.25};

}  // namespace zelvaro
