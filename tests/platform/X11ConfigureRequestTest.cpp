#include <gtest/gtest.h>

#include "platform/x11/X11WindowGeometry.h"
#include "platform/x11/X11WindowServer.h"

namespace zelvaro {
namespace {

// Where a client's own configure request must put it for its frame to land on a target,
// by the client's win_gravity: the window manager keeps the gravity's reference point of the
// client where the request puts it and moves the frame's same point there.
TEST(X11ConfigureRequestTest, ThePositionAskedForFollowsTheClientsGravity) {
    // A 600x400 outer frame at (100, 50) around a 590x370 client: decorations 5, 5, 25, 5.
    const DeviceRect outer{100, 50, 600, 400};
    const FrameExtents extents{5, 5, 25, 5};
    struct Case {
        std::uint32_t gravity;
        std::int32_t borderWidth;
        bool reparented;
        DevicePoint expected;
    };
    const Case cases[] = {
        {1, 0, true, {100, 50}},   // NorthWest: the frame's corner
        {0, 0, true, {100, 50}},   // unset (ForgetGravity) counts as NorthWest
        {5, 0, true, {105, 65}},   // Center: the middles meet
        {9, 0, true, {110, 80}},   // SouthEast: the far corners meet
        {3, 0, true, {110, 50}},   // NorthEast
        {7, 0, true, {100, 80}},   // SouthWest
        {10, 0, true, {105, 75}},  // Static: the client's own interior stays put
        {10, 2, true, {103, 73}},  // ... its border lies outside that
        {9, 2, true, {106, 76}},   // a border counts as part of the client
        {1, 2, false, {98, 48}},   // no frame: the window itself goes there, border outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gravity " << c.gravity << ", border " << c.borderWidth
                                          << (c.reparented ? "" : ", unframed"));
        const FrameExtents e = c.reparented ? extents : FrameExtents{};
        const std::int32_t width = outer.width - e.left - e.right;
        const std::int32_t height = outer.height - e.top - e.bottom;
        const DevicePoint at = X11WindowServer::configurePosition(
            c.gravity, outer, width - 2 * c.borderWidth * (c.reparented ? 0 : 1),
            height - 2 * c.borderWidth * (c.reparented ? 0 : 1), e, c.borderWidth, c.reparented);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

TEST(X11ConfigureRequestTest, GravityIsReadFromTheNormalHintsOnlyWhenFlagged) {
    std::vector<std::uint32_t> hints(18, 0);
    hints[17] = 10;
    EXPECT_EQ(X11WindowServer::windowGravity(hints), X11WindowServer::gravityNorthWest);
    hints[0] = 1u << 9;  // PWinGravity
    EXPECT_EQ(X11WindowServer::windowGravity(hints), X11WindowServer::gravityStatic);
    // Old clients write the 15-value form, without a gravity.
    EXPECT_EQ(X11WindowServer::windowGravity(std::vector<std::uint32_t>(15, 0xffffffff)),
              X11WindowServer::gravityNorthWest);
}

// Without _NET_FRAME_EXTENTS the decorations are what lies between the client and its frame.
TEST(X11ConfigureRequestTest, DecorationsAreMeasuredFromTheFrame) {
    // WindowMaker's frame: a 1-pixel border around a 300x231 window, the client at (101, 124).
    EXPECT_EQ(X11WindowGeometry::measured({101, 124, 300, 200}, {100, 100, 302, 233}),
              (FrameExtents{1, 1, 24, 9}));
    // A frame that is the client's size (no decorations).
    EXPECT_EQ(X11WindowGeometry::measured({40, 30, 200, 100}, {40, 30, 200, 100}), FrameExtents{});
}

}  // namespace
}  // namespace zelvaro
