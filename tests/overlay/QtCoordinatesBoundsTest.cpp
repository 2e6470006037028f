// Sections from a file can hold any finite value (and a product of two can overflow to
// infinity); converting their frames to Qt's rectangles must stay defined for all of them.

#include <gtest/gtest.h>

#include <limits>

#include "platform/CoordinateSpace.h"
#include "platform/qt/QtCoordinates.h"

namespace zelvaro {
namespace {

TEST(QtCoordinatesBounds, AnyFrameGivesARectangleWithinThePixelLimit) {
    constexpr double huge = 1e300;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const QRect primary(0, 0, 1440, 900);
    const int limit = CoordinateSpace::pixelLimit;
    const Frame frames[] = {
        {0, 0, 1.44e12, 900},        // a stored width of 1e9
        {-huge, -huge, huge, huge},  // far off to the bottom-left, huge
        {huge, huge, huge, huge},    // far off to the top-right
        {0, 0, 3e9, 3e9},            // just past int's range
        {-3e9, 0, 6e9, 100},         // from below int's range to above it
        {0, 0, infinity, infinity},  // a product that overflowed
        {nan, nan, 100, nan},        // infinity minus infinity
        {0, 0, -5e9, -5e9},          // negative sizes
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(testing::Message()
                     << frame.x << " " << frame.y << " " << frame.width << " " << frame.height);
        const QRect rect = QtCoordinates::toQt(frame, primary);
        for (int edge :
             {rect.left(), rect.top(), rect.x() + rect.width(), rect.y() + rect.height()}) {
            EXPECT_LE(edge, limit);
            EXPECT_GE(edge, -limit);
        }
    }
    // Ordinary frames are untouched by the limit.
    EXPECT_EQ(QtCoordinates::toQt({720, 450, 720, 450}, primary), QRect(720, 0, 720, 450));
}

TEST(CoordinateSpaceBounds, DevicePixelsStayWithinThePixelLimit) {
    const CoordinateSpace space(DeviceRect{1440, 0, 1920, 1080}, 2.0);
    const int limit = CoordinateSpace::pixelLimit;
    for (double value : {1e300, -1e300, 3e9, -3e9, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        const DevicePoint point = space.toDevice({value, value});
        EXPECT_LE(point.x, limit);
        EXPECT_GE(point.x, -limit);
        EXPECT_LE(space.toDeviceLength(value), limit);
        EXPECT_GE(space.toDeviceLength(value), -limit);
    }
    EXPECT_EQ(space.toDevice({10.25, 20}), (DevicePoint{1440 + 21, 40}));
    EXPECT_EQ(CoordinateSpace::toPixel(2.5), 3);
    EXPECT_EQ(CoordinateSpace::toPixel(-2.5), -3);
}

}  // namespace
}  // namespace zelvaro
