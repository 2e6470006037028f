#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/SectionGeometry.h"
#include "model/UserLayouts.h"
#include "support/SimDesktop.h"

namespace zelvaro {
namespace {

const Frame laptop{0, 0, 1440, 900};
const Frame external{1440, 0, 1920, 1080};

struct PointerCase {
    std::string label;
    std::vector<Frame> screens;
    Point pointer;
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

    std::optional<Screen> found = screenUnderPointer(desktop, desktop);
    if (c.expectedScreen) {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->id, screens[*c.expectedScreen].id);
    } else {
        EXPECT_FALSE(found.has_value());
    }
    EXPECT_EQ(sectionFrame(c.section, desktop, desktop), c.expectedFrame);
}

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
    const Screen left = SimDesktop::makeScreen("left", external, Frame{1488, 0, 1872, 1080});
    EXPECT_EQ(sectionFrame(SectionConfig{0.5, 1.0, 0.0, 0.0}, top), (Frame{0, 0, 720, 873}));
    EXPECT_EQ(sectionFrame(defaultSection, left), (Frame{1488 + 468, 270, 936, 540}));
    EXPECT_EQ(sectionFromFrame({0, 0, 720, 873}, top.visibleFrame),
              (SectionConfig{0.5, 1.0, 0.0, 0.0}));
}

TEST(SectionFromFrameTest, InvertsSectionFrame) {
    EXPECT_EQ(sectionFromFrame({1920, 270, 960, 540}, external), defaultSection);

    const SectionConfig odd{1.0 / 3.0, 0.7, 0.1, 2.0 / 3.0};
    const Screen screen = SimDesktop::makeScreen("s", {-1280, 200, 1280, 1024});
    const SectionConfig back = sectionFromFrame(sectionFrame(odd, screen), screen.frame);
    EXPECT_DOUBLE_EQ(back.widthPercentage, odd.widthPercentage);
    EXPECT_DOUBLE_EQ(back.heightPercentage, odd.heightPercentage);
    EXPECT_DOUBLE_EQ(back.xPercentage, odd.xPercentage);
    EXPECT_DOUBLE_EQ(back.yPercentage, odd.yPercentage);
}

}  // namespace
}  // namespace zelvaro
