#pragma once

#include <string>

#include "platform/Geometry.h"

namespace zelvaro {

// One monitor. `id` identifies it as a platform object (two reads of the screen list give
// equal ids for the same monitor); `frame` is the full frame and `visibleFrame` the frame
// less panels and docks, both in global coordinates.
struct Screen {
    std::string id;
    Frame frame;
    Frame visibleFrame;

    bool operator==(const Screen& other) const { return id == other.id; }
};

}  // namespace zelvaro
