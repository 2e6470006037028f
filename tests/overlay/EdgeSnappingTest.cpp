/*
 * Runs snapEdges over a table of frames and checks the frame it returns, with no window or pointer
 * involved. A case gives the frame a drag asks for, the edges being dragged, the target frames
 * that can pull on them and the expected result. y grows upwards, so a frame's top is y plus
 * height. The rows share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "overlay/EdgeSnapping.h"

namespace zelvaro {
namespace {

constexpr FrameEdges moved = FrameEdges::all();
// The flags stand in the order left, right, bottom, top. With one edge set, the opposite edge
// stays put and the size changes; with all four set, as in `moved`, the whole frame shifts and
// keeps its size.
constexpr FrameEdges rightEdge{false, true, false, false};
constexpr FrameEdges leftEdge{true, false, false, false};
constexpr FrameEdges bottomRight{false, true, true, false};
constexpr FrameEdges topEdge{false, false, false, true};

const Frame screen{0, 0, 1440, 900};
// A section filling the left half of the screen.
const Frame leftHalf{0, 0, 720, 900};

TEST(EdgeSnappingTest, pullsDraggedEdgesOntoScreenAndSectionEdgesWithinEightPoints) {
    struct Case {
        const char* name;
        Frame frame;
        FrameEdges edges;
        std::vector<Frame> targets;
        Frame expected;
    };
    // The pull reaches 8 inclusive. For {3, 100, 715, 200} the left edge is 3 from 0 and the right
    // edge, at 718, is 2 from 720, so the right one wins and x becomes 5. Pulling the left edge of
    // {100, 0, 25, 200} to 107 would leave a width of 18, under the minimum of 20, so that frame
    // comes back unchanged.
    const Case cases[] = {
        {"moved near the screen's corner lands in it",
         {5, 6, 300, 200},
         moved,
         {screen},
         {0, 0, 300, 200}},
        {"moved 8 away still snaps", {8, 300, 300, 200}, moved, {screen}, {0, 300, 300, 200}},
        {"moved 9 away stays", {9, 300, 300, 200}, moved, {screen}, {9, 300, 300, 200}},
        {"moved near the top-right corner",
         {1143, 697, 300, 200},
         moved,
         {screen},
         {1140, 700, 300, 200}},
        {"moved beside a section: its left edge meets the section's right edge",
         {725, 100, 300, 200},
         moved,
         {screen, leftHalf},
         {720, 100, 300, 200}},
        {"moved across a section's edge from the other side",
         {415, 100, 300, 200},
         moved,
         {screen, leftHalf},
         {420, 100, 300, 200}},
        {"of two pulls the nearer wins",
         {3, 100, 715, 200},
         moved,
         {screen, leftHalf},
         {5, 100, 715, 200}},
        {"the right edge resized onto a section's left edge",
         {0, 0, 715, 450},
         rightEdge,
         {screen, {720, 0, 720, 900}},
         {0, 0, 720, 450}},
        {"the left edge resized onto the screen's edge keeps the right edge",
         {6, 0, 300, 450},
         leftEdge,
         {screen},
         {0, 0, 306, 450}},
        {"a resize from the bottom-right corner snaps both edges",
         {360, 4, 1077, 446},
         bottomRight,
         {screen},
         {360, 0, 1080, 450}},
        {"only the dragged edges snap",
         {4, 300, 300, 200},
         rightEdge,
         {screen},
         {4, 300, 300, 200}},
        {"the top edge onto the bottom of a section above",
         {0, 0, 720, 446},
         topEdge,
         {screen, {0, 450, 720, 450}},
         {0, 0, 720, 450}},
        {"a section far above does not pull sideways",
         {723, 0, 300, 200},
         moved,
         {{0, 600, 720, 300}},
         {723, 0, 300, 200}},
        {"no snap makes a section thinner than 20",
         {100, 0, 25, 200},
         leftEdge,
         {{0, 0, 107, 900}},
         {100, 0, 25, 200}},
        {"nothing near: unchanged",
         {300, 300, 300, 200},
         moved,
         {screen, leftHalf},
         {300, 300, 300, 200}},
        {"no targets: unchanged", {5, 5, 300, 200}, moved, {}, {5, 5, 300, 200}},
        {"onto the second screen's edge",
         {1445, -175, 300, 200},
         moved,
         {screen, {1440, -180, 1920, 1080}},
         {1440, -180, 300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame got = snapEdges(c.frame, c.edges, c.targets);
        EXPECT_DOUBLE_EQ(got.x, c.expected.x);
        EXPECT_DOUBLE_EQ(got.y, c.expected.y);
        EXPECT_DOUBLE_EQ(got.width, c.expected.width);
        EXPECT_DOUBLE_EQ(got.height, c.expected.height);
    }
}

}  // namespace
}  // namespace zelvaro
