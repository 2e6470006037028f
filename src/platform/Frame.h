#pragma once

#include "platform/Point.h"
#include "platform/Size.h"

namespace zelvaro {

// A rectangle in global coordinates: origin at the bottom-left corner of the primary
// screen, y growing upward; (x, y) is the bottom-left corner. Accessibility frames
// (other applications' windows) use the same struct with a top-left origin, y down.
struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }

    // Left and bottom edges belong to the frame, right and top edges do not.
    bool contains(Point p) const {
        return minX() <= p.x && p.x < maxX() && minY() <= p.y && p.y < maxY();
    }

    bool operator==(const Frame&) const = default;
};

}  // namespace zelvaro
