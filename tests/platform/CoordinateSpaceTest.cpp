#include "platform/CoordinateSpace.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

// A 1440x900 primary that does not start at the root's origin, as when a monitor lies
// left of it or above it.
const DeviceRect primary{200, 100, 1440, 900};

TEST(CoordinateSpaceTest, PointsAndRectanglesConvertAtEitherRatio) {
    struct Case {
        double scale;
        DeviceRect rect;
        Frame global;
        WindowRect window;
    };
    const Case cases[] = {
        // The primary itself: origin in both systems.
        {1, primary, {0, 0, 1440, 900}, {0, 0, 1440, 900}},
        {2, primary, {0, 0, 720, 450}, {0, 0, 720, 450}},
        // A taller monitor at the primary's right reaches below its bottom edge.
        {1, {1640, 100, 1920, 1080}, {1440, -180, 1920, 1080}, {1440, 0, 1920, 1080}},
        {2, {1640, 100, 1920, 1080}, {720, -90, 960, 540}, {720, 0, 960, 540}},
        // A window near the top-left of the primary.
        {1, {210, 130, 300, 200}, {10, 670, 300, 200}, {10, 30, 300, 200}},
        {2, {210, 130, 300, 200}, {5, 335, 150, 100}, {5, 15, 150, 100}},
        // Above and left of the primary: negative in both.
        {1, {0, 0, 100, 50}, {-200, 950, 100, 50}, {-200, -100, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "scale " << c.scale << " rect " << c.rect.x << "," << c.rect.y);
        const CoordinateSpace space(primary, c.scale);
        EXPECT_EQ(space.toGlobal(c.rect), c.global);
        EXPECT_EQ(space.toWindowRect(c.rect), c.window);
        // Points: the rectangle's top-left corner.
        EXPECT_EQ(space.toGlobal(c.rect.x, c.rect.y), (Point{c.global.x, c.global.maxY()}));
        // And back, for requests.
        EXPECT_EQ(space.toDevice(c.window.topLeft()), (DevicePoint{c.rect.x, c.rect.y}));
        EXPECT_EQ(space.toDeviceLength(c.window.width), c.rect.width);
    }
}

TEST(CoordinateSpaceTest, RequestsRoundToTheNearestPixel) {
    const CoordinateSpace space(primary, 2);
    EXPECT_EQ(space.toDevice({10.3, 20.8}), (DevicePoint{221, 142}));
    EXPECT_EQ(space.toDeviceLength(100.26), 201);
    // A ratio that is not positive would divide by zero; it counts as 1.
    EXPECT_EQ(CoordinateSpace(primary, 0).scale(), 1.0);
}

}  // namespace
}  // namespace zelvaro
