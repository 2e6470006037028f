/*
 * Makes a new overlay at each call, keeping the name and ignoring the sections.
 */
#include "model/NullLayoutOverlay.h"

namespace zelvaro {

LayoutOverlayFactory NullLayoutOverlay::factory() {
    return [](const std::string& name, const std::vector<SectionConfig>&) {
        return std::make_shared<NullLayoutOverlay>(name);
    };
}

}  // namespace zelvaro
