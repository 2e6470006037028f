#pragma once

namespace zelvaro {

// A point or vector in points, 64-bit floats.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

}  // namespace zelvaro
