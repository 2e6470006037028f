/*
 * Maps device pixels to points and back, using the primary monitor's offset and the scale. Global
 * Frames also flip y about that monitor's bottom edge, while WindowRects keep y down. Results in
 * pixels all pass through toPixel, which bounds them.
 */
#include "platform/CoordinateSpace.h"

#include <algorithm>
#include <cmath>

namespace zelvaro {

// A zero, negative or NaN scale becomes 1, so the divisions below stay defined.
CoordinateSpace::CoordinateSpace(DeviceRect primary, double scale)
    : primary_(primary), scale_(scale > 0 ? scale : 1.0) {}

Point CoordinateSpace::toGlobal(double deviceX, double deviceY) const {
    return {(deviceX - primary_.x) / scale_, (primary_.y + primary_.height - deviceY) / scale_};
}

Frame CoordinateSpace::toGlobal(const DeviceRect& rect) const {
    // The bottom edge of the rectangle becomes its global origin.
    const Point bottomLeft = toGlobal(rect.x, static_cast<double>(rect.y) + rect.height);
    // With a primary 1080 high at y 0 and scale 2, a rectangle at y 100, height 200, gets y (1080
    // - 300) / 2 = 390.
    return {bottomLeft.x, bottomLeft.y, rect.width / scale_, rect.height / scale_};
}

WindowRect CoordinateSpace::toWindowRect(const DeviceRect& rect) const {
    return {(rect.x - primary_.x) / scale_, (rect.y - primary_.y) / scale_, rect.width / scale_,
            rect.height / scale_};
}

Frame CoordinateSpace::toGlobal(const WindowRect& window, const Frame& primaryScreenFrame) {
    return {window.x, primaryScreenFrame.height - window.y - window.height, window.width,
            window.height};
}

std::int32_t CoordinateSpace::toPixel(double value) {
    if (std::isnan(value)) return 0;
    // Clamped before rounding: lround of a value beyond long's range is undefined.
    const double limit = pixelLimit;
    return static_cast<std::int32_t>(std::lround(std::clamp(value, -limit, limit)));
}

DevicePoint CoordinateSpace::toDevice(Point point) const {
    // The scaled value is rounded before the offset is added, and the sum is clamped again: x 101
    // at scale 1.5 gives 151.5, then 152, and with offset 1920, 2072.
    return {toPixel(toPixel(point.x * scale_) + static_cast<double>(primary_.x)),
            toPixel(toPixel(point.y * scale_) + static_cast<double>(primary_.y))};
}

std::int32_t CoordinateSpace::toDeviceLength(double points) const {
    return toPixel(points * scale_);
}

}  // namespace zelvaro
