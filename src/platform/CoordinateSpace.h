#pragma once

#include <cstdint>

#include "platform/Geometry.h"

namespace zelvaro {

// A rectangle in the window system's device pixels, origin at the top-left of the whole
// desktop (the X root window), y down.
struct DeviceRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool contains(std::int32_t px, std::int32_t py) const {
        return x <= px && px < x + width && y <= py && py < y + height;
    }
    bool operator==(const DeviceRect&) const = default;
};

struct DevicePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const DevicePoint&) const = default;
};

// Converts between device pixels and Zelvaro's two point-based coordinate systems:
// global Frames (origin bottom-left of the primary monitor, y up) and WindowRects of other
// applications' windows (origin top-left of the primary monitor, y down). `scale` is device
// pixels per point; it is taken here and nowhere else so that a device pixel ratio other
// than 1 is handled in one place.
class CoordinateSpace {
  public:
    explicit CoordinateSpace(DeviceRect primary = {}, double scale = 1.0);

    double scale() const { return scale_; }

    Point toGlobal(double deviceX, double deviceY) const;
    Frame toGlobal(const DeviceRect& rect) const;
    WindowRect toWindowRect(const DeviceRect& rect) const;

    // A WindowRect's top-left corner back to device pixels, rounded to the nearest pixel.
    DevicePoint toDevice(Point windowTopLeft) const;
    std::int32_t toDeviceLength(double points) const;

    // Another application's window as a global Frame: both are in points and share the
    // primary monitor's left edge; they differ in where y starts (its top or its bottom edge)
    // and which way it grows.
    static Frame toGlobal(const WindowRect& window, const Frame& primaryScreenFrame);

    // Pixel values lie within ±pixelLimit: far beyond any screen, yet a sum or difference of
    // two of them still fits an int32, so no conversion overflows whatever value a file held.
    static constexpr std::int32_t pixelLimit = 1 << 29;
    // The nearest whole pixel, held to ±pixelLimit; 0 for NaN.
    static std::int32_t toPixel(double value);

  private:
    DeviceRect primary_;
    double scale_;
};

}  // namespace zelvaro
