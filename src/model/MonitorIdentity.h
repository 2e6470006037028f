#pragma once

#include <string>
#include <vector>

#include "platform/ScreenSource.h"

namespace zelvaro {

// The name under which each screen's choices are kept, so that a monitor finds them again
// wherever it comes in the list: its EDID, told apart by connector from an identical one,
// else its connector. Empty where neither is known: such a screen is known by its position.
std::vector<std::string> monitorIdentities(const std::vector<Screen>& screens);

}  // namespace zelvaro
