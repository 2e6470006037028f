#pragma once

namespace zelvaro {

// A point or vector in points, 64-bit floats.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// A rectangle in global coordinates: origin at the bottom-left corner of the primary
// monitor, y growing upward; (x, y) is the bottom-left corner. Zelvaro's own windows,
// screens and sections use it.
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

// The outer frame of another application's window, in points of the root window measured
// from the primary monitor's top-left corner, y growing downward; (x, y) is the top-left
// corner. Only SnapTargeting and the platform's CoordinateSpace convert it to and from
// other coordinates.
struct WindowRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Point topLeft() const { return {x, y}; }
    Size size() const { return {width, height}; }

    bool operator==(const WindowRect&) const = default;
};

}  // namespace zelvaro
