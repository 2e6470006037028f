#include "platform/CoordinateSpace.h"

#include <cmath>

namespace zelvaro {

CoordinateSpace::CoordinateSpace(DeviceRect primary, double scale)
    : primary_(primary), scale_(scale > 0 ? scale : 1.0) {}

Point CoordinateSpace::toGlobal(double deviceX, double deviceY) const {
    return {(deviceX - primary_.x) / scale_, (primary_.y + primary_.height - deviceY) / scale_};
}

Frame CoordinateSpace::toGlobal(const DeviceRect& rect) const {
    // The bottom edge of the rectangle becomes its global origin.
    const Point bottomLeft = toGlobal(rect.x, static_cast<double>(rect.y) + rect.height);
    return {bottomLeft.x, bottomLeft.y, rect.width / scale_, rect.height / scale_};
}

WindowRect CoordinateSpace::toWindowRect(const DeviceRect& rect) const {
    return {(rect.x - primary_.x) / scale_, (rect.y - primary_.y) / scale_, rect.width / scale_,
            rect.height / scale_};
}

DevicePoint CoordinateSpace::toDevice(Point point) const {
    return {static_cast<std::int32_t>(std::lround(point.x * scale_)) + primary_.x,
            static_cast<std::int32_t>(std::lround(point.y * scale_)) + primary_.y};
}

std::int32_t CoordinateSpace::toDeviceLength(double points) const {
    return static_cast<std::int32_t>(std::lround(points * scale_));
}

}  // namespace zelvaro
