/*
 * Checks the arithmetic between sections, given as fractions of a screen, and frames in global
 * coordinates. The first tests find the screen under the pointer on a simulated desktop and turn a
 * section into a frame there, then turn frames back into fractions. The later ones shrink such
 * frames so that windows keep a set space from the work area's border and from each other, first
 * with single worked frames and then with a whole grid. The expected frames follow from y growing
 * upward, so a frame's origin is its bottom left corner.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/SectionGeometry.h"
#include "model/UserLayouts.h"
#include "support/SimDesktop.h"

namespace zelvaro {
namespace {

// Frames are x, y, width, height. The external screen starts at x = 1440, where the laptop ends,
// so the two share an edge.
const Frame laptop{0, 0, 1440, 900};
const Frame external{1440, 0, 1920, 1080};

struct PointerCase {
    std::string label;
    std::vector<Frame> screens;
    Point pointer;
    // An index into `screens`, or none where the pointer is on no screen.
    std::optional<std::size_t> expectedScreen;
    SectionConfig section;
    Frame expectedFrame;
};

class ScreenUnderPointerTest : public ::testing::TestWithParam<PointerCase> {};

TEST_P(ScreenUnderPointerTest, FindsScreenAndSectionFrame) {
    const PointerCase& c = GetParam();
    SimDesktop desktop;
    std::vector<Screen> screens;
    for (std::size_t i = 0; i < c.screens.size(); ++i) {
        screens.push_back(SimDesktop::makeScreen("screen" + std::to_string(i), c.screens[i]));
    }
    desktop.setScreens(screens);
    desktop.movePointer(c.pointer);

    // The simulated desktop is passed twice because it supplies both the list of screens and the
    // pointer's position.
    std::optional<Screen> found = screenUnderPointer(desktop, desktop);
    if (c.expectedScreen) {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->id, screens[*c.expectedScreen].id);
    } else {
        EXPECT_FALSE(found.has_value());
    }
    // With no screen under the pointer the result is the fallback frame as a whole: the fractions
    // aren't applied to it, as rightEdgeIsOutside shows with a section of 0.1 by 0.2.
    EXPECT_EQ(sectionFrame(c.section, desktop, desktop), c.expectedFrame);
}

// The default section is half of each side, a quarter in: on the external screen x = 1440 + 0.25 *
// 1920 = 1920 and the width is 960. A screen owns its left and bottom edges but not its right and
// top ones, so a point on a shared edge belongs to one screen only. Where screens overlap, the
// first in the list wins. Negative fractions reach out to the left and below: 1440 - 0.25 * 1920 =
// 960.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenUnderPointerTest,
    ::testing::Values(
        PointerCase{"middleOfFirst",
                    {laptop, external},
                    {700, 400},
                    0,
                    defaultSection,
                    {360, 225, 720, 450}},
        PointerCase{"secondScreen",
                    {laptop, external},
                    {2000, 500},
                    1,
                    defaultSection,
                    {1920, 270, 960, 540}},
        PointerCase{
            "bottomLeftCornerBelongs", {laptop}, {0, 0}, 0, defaultSection, {360, 225, 720, 450}},
        PointerCase{"topEdgeIsOutside",
                    {laptop},
                    {700, 900},
                    std::nullopt,
                    defaultSection,
                    fallbackScreenFrame},
        PointerCase{"rightEdgeIsOutside",
                    {laptop},
                    {1440, 400},
                    std::nullopt,
                    SectionConfig{0.1, 0.2, 0.3, 0.4},
                    fallbackScreenFrame},
        // The shared edge belongs to the screen on the right.
        PointerCase{"sharedEdgeGoesRight",
                    {laptop, external},
                    {1440, 400},
                    1,
                    defaultSection,
                    {1920, 270, 960, 540}},
        PointerCase{"overlapFirstListedWins",
                    {external, {1500, 0, 1000, 1000}},
                    {1600, 500},
                    0,
                    defaultSection,
                    {1920, 270, 960, 540}},
        PointerCase{"noScreens", {}, {0, 0}, std::nullopt, defaultSection, fallbackScreenFrame},
        // Nothing clamps: the section reaches 30 % of the width beyond the right edge.
        PointerCase{"unclamped",
                    {laptop},
                    {10, 10},
                    0,
                    SectionConfig{0.5, 1.0, 0.8, 0.0},
                    {1152, 0, 720, 900}},
        PointerCase{"negativeFractions",
                    {external},
                    {1500, 10},
                    0,
                    SectionConfig{0.25, 0.5, -0.25, -0.5},
                    {960, -540, 480, 540}}),
    [](const auto& info) { return info.param.label; });

// Sections are laid out in the work area: panels and docks are left out, and the fractions
// keep their meaning relative to it.
TEST(SectionFrameTest, FractionsAreOfTheWorkArea) {
    // A 27 px panel at the top of the laptop screen and a 48 px dock at the left of the other.
    const Screen top = SimDesktop::makeScreen("top", laptop, Frame{0, 0, 1440, 873});
    // The dock moves the work area's origin as well as narrowing it, so the fractions must be
    // added to 1488 and not to the screen's own 1440.
    const Screen left = SimDesktop::makeScreen("left", external, Frame{1488, 0, 1872, 1080});
    // The panel is at the top and y grows upward, so the area still starts at 0 and only its
    // height falls, from 900 to 873.
    EXPECT_EQ(sectionFrame(SectionConfig{0.5, 1.0, 0.0, 0.0}, top), (Frame{0, 0, 720, 873}));
    // A quarter of the 1872 px left is 468, and half of it is 936.
    EXPECT_EQ(sectionFrame(defaultSection, left), (Frame{1488 + 468, 270, 936, 540}));
    // The way back needs the same work area: measured against the full 900 px, a height of 873
    // would give 0.97 instead of 1.
    EXPECT_EQ(sectionFromFrame({0, 0, 720, 873}, top.visibleFrame),
              (SectionConfig{0.5, 1.0, 0.0, 0.0}));
}

TEST(SectionFromFrameTest, InvertsSectionFrame) {
    // Halves and quarters are exact in binary, so plain equality holds: (1920 - 1440) / 1920 is
    // 0.25.
    EXPECT_EQ(sectionFromFrame({1920, 270, 960, 540}, external), defaultSection);

    // Thirds and tenths are rounded on the way out and back, hence the comparisons below that
    // allow a few last digits. The screen's negative x and raised y show that its origin is taken
    // off again.
    const SectionConfig odd{1.0 / 3.0, 0.7, 0.1, 2.0 / 3.0};
    const Screen screen = SimDesktop::makeScreen("s", {-1280, 200, 1280, 1024});
    const SectionConfig back = sectionFromFrame(sectionFrame(odd, screen), screen.frame);
    EXPECT_DOUBLE_EQ(back.widthPercentage, odd.widthPercentage);
    EXPECT_DOUBLE_EQ(back.heightPercentage, odd.heightPercentage);
    EXPECT_DOUBLE_EQ(back.xPercentage, odd.xPercentage);
    EXPECT_DOUBLE_EQ(back.yPercentage, odd.yPercentage);
}

// The room left around a section, edge by edge. Areas are work areas; global coordinates, so y
// grows upward and "bottom" is minY.
struct SpacingCase {
    std::string label;
    Frame frame;
    Frame area;
    int spacing;
    Frame expected;
};

// An edge on the area's border moves in by the whole space, an inner edge by half, so two
// neighbours together leave one whole space. For the left half with 10: left 0 + 10, right 500 - 5
// = 495, hence a width of 485.
TEST(SpacedFrameTest, InsetsEachEdgeByItsShare) {
    const Frame area{0, 0, 1000, 600};
    // A 27 px panel along the top of a 1440 x 900 screen.
    const Frame underPanel{0, 0, 1440, 873};
    // An odd space of 7 splits into 4 at the left and bottom and 3 at the right and top, so
    // neighbours still part by 4 + 3. A frame 30 wide at x = 100 can't give up 20 on both sides,
    // so 20 px around its middle, 115, stay: 105 to 125. Each axis is treated by itself, except
    // that a frame with no width or height comes back unchanged.
    const std::vector<SpacingCase> cases = {
        {"no space leaves the frame as it is", {0, 0, 500, 600}, area, 0, {0, 0, 500, 600}},
        {"the whole area: the whole space on every side", area, area, 10, {10, 10, 980, 580}},
        {"left half: whole space outside, half at the inner edge",
         {0, 0, 500, 600},
         area,
         10,
         {10, 10, 485, 580}},
        {"right half", {500, 0, 500, 600}, area, 10, {505, 10, 485, 580}},
        {"a quarter touching the border on two sides, below a panel",
         {720, 436.5, 720, 436.5},
         underPanel,
         8,
         {724, 440.5, 708, 424.5}},
        {"a section that touches no border: half on every side",
         {250, 150, 500, 300},
         area,
         10,
         {255, 155, 490, 290}},
        {"odd space: the larger half at the left and bottom",
         {250, 150, 500, 300},
         area,
         7,
         {254, 154, 493, 293}},
        {"odd space at the border: still the whole of it",
         {0, 0, 500, 600},
         area,
         7,
         {7, 7, 490, 586}},
        {"an edge a fraction of a pixel off the border is on it",
         {0.25, 0, 499.75, 599.8},
         area,
         10,
         {10.25, 10, 484.75, 579.8}},
        {"narrower than its space: 20 px of its middle stay",
         {100, 0, 30, 600},
         area,
         40,
         {105, 40, 20, 520}},
        {"narrower than 20 px: kept whole on that axis",
         {100, 0, 12, 600},
         area,
         40,
         {100, 40, 12, 520}},
        {"a frame without a size is left alone", {100, 100, 0, 50}, area, 10, {100, 100, 0, 50}},
    };
    for (const SpacingCase& c : cases) {
        EXPECT_EQ(spacedFrame(c.frame, c.area, c.spacing), c.expected) << c.label;
    }
}

// Three columns and two rows on a work area whose edges fall between pixels, as on a monitor
// scaled by 1.5 (2560 x 1440 shown as 1706.67 x 960, a 40 px panel as 26.67): every pair of
// neighbours parts by exactly the space, and each outer edge lies exactly the space inside the
// area, for even and odd spaces alike.
TEST(SpacedFrameTest, NeighboursPartByExactlyTheSpaceAtAnyScale) {
    const Frame area{0, 0, 2560.0 / 1.5, 1400.0 / 1.5};
    // Both odd and even spaces are needed, since only odd ones split unevenly: 1 becomes 1 and 0.
    for (const int spacing : {1, 6, 7, 64}) {
        SCOPED_TRACE(spacing);
        std::vector<Frame> spaced;
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Dividing by 3.0 and 2.0 keeps the fractions; whole number division would put
                // every section at 0. Row 0 is the bottom one, because y grows upward.
                const SectionConfig section{1.0 / 3.0, 0.5, column / 3.0, row / 2.0};
                spaced.push_back(spacedFrame(
                    sectionFrame(section, SimDesktop::makeScreen("s", area)), area, spacing));
            }
        }
        for (int row = 0; row < 2; ++row) {
            // Frames were added row by row, so a row starts at row * 3, and the frame above
            // another is 3 further on.
            const Frame* columns = &spaced[static_cast<std::size_t>(row) * 3];
            // The tolerance covers the rounding of thirds and is far below a pixel, so a gap
            // rounded to whole pixels would still fail.
            EXPECT_NEAR(columns[0].minX() - area.minX(), spacing, 1e-9);
            EXPECT_NEAR(columns[1].minX() - columns[0].maxX(), spacing, 1e-9);
            EXPECT_NEAR(columns[2].minX() - columns[1].maxX(), spacing, 1e-9);
            EXPECT_NEAR(area.maxX() - columns[2].maxX(), spacing, 1e-9);
        }
        for (int column = 0; column < 3; ++column) {
            const Frame& bottom = spaced[static_cast<std::size_t>(column)];
            const Frame& top = spaced[static_cast<std::size_t>(column) + 3];
            EXPECT_NEAR(bottom.minY() - area.minY(), spacing, 1e-9);
            EXPECT_NEAR(top.minY() - bottom.maxY(), spacing, 1e-9);
            EXPECT_NEAR(area.maxY() - top.maxY(), spacing, 1e-9);
        }
    }
}

TEST(SpacedFrameTest, ASectionIsSpacedInItsScreensWorkArea) {
    const Screen screen = SimDesktop::makeScreen("top", laptop, Frame{0, 0, 1440, 873});
    // Left, top and bottom lie on the work area's border and lose 6 each, the inner right edge 3:
    // 720 - 9 = 711 and 873 - 12 = 861.
    EXPECT_EQ(spacedSectionFrame(SectionConfig{0.5, 1.0, 0.0, 0.0}, screen, 6),
              (Frame{6, 6, 711, 861}));
    // Without a screen the section's fractions play no part: the whole 800 x 600 fallback is inset
    // by 6 on every side.
    EXPECT_EQ(spacedSectionFrame(defaultSection, std::nullopt, 6), (Frame{6, 6, 788, 588}))
        << "the stand-in screen is its own work area";
}

}  // namespace
}  // namespace zelvaro
