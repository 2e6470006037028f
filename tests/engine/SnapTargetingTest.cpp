#include "engine/SnapTargeting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "model/SectionGeometry.h"
#include "support/FakeSectionOverlay.h"

namespace zelvaro {
namespace {

// Two monitors of different heights: the primary, and a taller one to its right with the
// tops aligned.
constexpr Frame primaryScreen{0, 0, 1440, 900};
constexpr Frame tallScreen{1440, -180, 1920, 1080};

struct HoverCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const HoverCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Frame> sections;
    Point pointer;
    bool prioritizeCenter;
    int expected;  // index into sections, -1 for none
};

class HoveredSection : public testing::TestWithParam<HoverCase> {};

TEST_P(HoveredSection, PicksTheExpectedSection) {
    const HoverCase& c = GetParam();
    std::vector<std::shared_ptr<SectionOverlay>> sections;
    int number = 1;
    for (const Frame& frame : c.sections) {
        sections.push_back(std::make_shared<FakeSectionOverlay>(number++, frame));
    }
    const auto hovered = SnapTargeting::findHoveredSection(sections, c.pointer, c.prioritizeCenter);
    if (c.expected < 0) {
        EXPECT_EQ(hovered, nullptr);
    } else {
        // The hovered section is one of the items given, not a copy.
        EXPECT_EQ(hovered, sections.at(static_cast<std::size_t>(c.expected)));
    }
}

// A whole-screen section first, then a small one whose centre is (1100, 200), far from the
// big one's centre.
const std::vector<Frame> bigThenSmall{{0, 0, 1440, 900}, {1000, 100, 200, 200}};

INSTANTIATE_TEST_SUITE_P(
    SnapTargeting, HoveredSection,
    testing::Values(
        HoverCase{"Inside", {{100, 100, 200, 200}}, {150, 150}, false, 0},
        HoverCase{"OnLeftEdge", {{100, 100, 200, 200}}, {100, 150}, false, -1},
        HoverCase{"OnRightEdge", {{100, 100, 200, 200}}, {300, 150}, false, -1},
        HoverCase{"OnBottomEdge", {{100, 100, 200, 200}}, {150, 100}, false, -1},
        HoverCase{"OnTopEdge", {{100, 100, 200, 200}}, {150, 300}, false, -1},
        HoverCase{"CenterBoxLeftBoundary", bigThenSmall, {1050, 200}, true, 0},
        HoverCase{"JustInsideCenterBoxLeft", bigThenSmall, {1051, 200}, true, 1},
        HoverCase{"CenterBoxRightBoundary", bigThenSmall, {1150, 200}, true, 0},
        HoverCase{"CenterBoxBottomBoundary", bigThenSmall, {1100, 150}, true, 0},
        HoverCase{"JustInsideCenterBoxBottom", bigThenSmall, {1100, 151}, true, 1},
        HoverCase{"CenterBoxTopBoundary", bigThenSmall, {1100, 250}, true, 0},
        HoverCase{"CenterPriorityWinsOverEarlierSection", bigThenSmall, {1100, 200}, true, 1},
        HoverCase{"WithoutPriorityEarlierSectionWins", bigThenSmall, {1100, 200}, false, 0},
        HoverCase{
            "OverlapFirstInListWins", {{0, 0, 800, 900}, {400, 0, 800, 900}}, {600, 100}, false, 0},
        HoverCase{"OverlapFirstInListWinsReversed",
                  {{400, 0, 800, 900}, {0, 0, 800, 900}},
                  {600, 100},
                  false,
                  0},
        HoverCase{"OverlapFirstInListWinsWithPriority",
                  {{0, 0, 800, 900}, {400, 0, 800, 900}},
                  {600, 100},
                  true,
                  0},
        HoverCase{"SmallSectionThroughItsCenterBox", {{500, 500, 40, 40}}, {560, 520}, true, 0},
        HoverCase{"SmallSectionMissedWithoutPriority", {{500, 500, 40, 40}}, {560, 520}, false, -1},
        HoverCase{
            "GapWithoutPriority", {{0, 0, 600, 900}, {840, 0, 600, 900}}, {720, 450}, false, -1},
        HoverCase{"GapWithPriority", {{0, 0, 600, 900}, {840, 0, 600, 900}}, {720, 450}, true, -1},
        HoverCase{"NoSections", {}, {720, 450}, true, -1},
        // The upper-right quarter of the taller second screen, pointer inside it: the hit
        // rectangle is the section's own frame, not one scaled by the screens' sizes.
        HoverCase{"SecondScreenOfOtherSize",
                  {{0, 0, 720, 900}, {2400, 360, 960, 540}},
                  {2800, 600},
                  false,
                  1},
        HoverCase{"SecondScreenOfOtherSizeCenterBox",
                  {{0, 0, 720, 900}, {2400, 360, 960, 540}},
                  {2880, 630},
                  true,
                  1},
        HoverCase{"SecondScreenOutsideSection", {{2400, 360, 960, 540}}, {2000, 600}, false, -1}),
    [](const testing::TestParamInfo<HoverCase>& info) { return info.param.name; });

TEST(SnapTargeting, HitRectIsTheOverlayFrameOnAnyScreen) {
    const FakeSectionOverlay section(1, {2400, 360, 960, 540});
    EXPECT_EQ(SnapTargeting::sectionHitRect(section), (Frame{2400, 360, 960, 540}));
}

struct MarginCase {
    std::string name;
    friend void PrintTo(const MarginCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Frame> sections;
    Point pointer;
    bool prioritizeCenter;
    double expected;
    // The nearest edge changes what is hovered; some edges do not (a section under an
    // earlier one), and the margin may stop short at them.
    bool tight = true;
};

class HoverMargin : public testing::TestWithParam<MarginCase> {};

// The margin is what lets moves go unread: within it nothing the pointer hovers may change,
// and where its edge is one that matters it is no smaller, or moves would be read needlessly.
TEST_P(HoverMargin, NothingChangesWithinItAndSomethingJustBeyond) {
    const MarginCase& c = GetParam();
    std::vector<std::shared_ptr<SectionOverlay>> sections;
    int number = 1;
    for (const Frame& frame : c.sections) {
        sections.push_back(std::make_shared<FakeSectionOverlay>(number++, frame));
    }
    const std::vector<Screen> screens{{"primary", primaryScreen, primaryScreen, {}, {}},
                                      {"tall", tallScreen, tallScreen, {}, {}}};
    const double margin =
        SnapTargeting::hoverMargin(sections, screens, c.pointer, c.prioritizeCenter);
    EXPECT_NEAR(margin, c.expected, 1e-9);

    const auto seen = [&](Point p) {
        const auto screen = screenContaining(screens, p);
        return std::pair{SnapTargeting::findHoveredSection(sections, p, c.prioritizeCenter),
                         screen ? screen->id : std::string()};
    };
    const auto here = seen(c.pointer);
    bool changedBeyond = false;
    for (int step = 0; step < 360; ++step) {
        const double angle = step * 3.14159265358979 / 180;
        const auto at = [&](double r) {
            return Point{c.pointer.x + r * std::cos(angle), c.pointer.y + r * std::sin(angle)};
        };
        ASSERT_EQ(seen(at(margin * 0.999)), here) << "at " << step << " degrees";
        changedBeyond = changedBeyond || seen(at(margin + 0.5)) != here;
    }
    EXPECT_EQ(changedBeyond, c.tight);
}

INSTANTIATE_TEST_SUITE_P(
    SnapTargeting, HoverMargin,
    testing::Values(
        // Two columns of the primary screen, the pointer 60 from their shared edge.
        MarginCase{
            "NearestSectionEdge", {{0, 0, 720, 900}, {720, 0, 720, 900}}, {660, 450}, false, 60},
        // Outside a section, towards its corner.
        MarginCase{"OutsideTowardsACorner", {{100, 100, 200, 200}}, {330, 340}, false, 50},
        // A section's centre box counts only with centre priority.
        MarginCase{"CentreBoxWithPriority", bigThenSmall, {1100, 270}, true, 20},
        MarginCase{"NoCentreBoxWithout", bigThenSmall, {1100, 270}, false, 30, false},
        // No section near: the edge to the other monitor.
        MarginCase{"ScreenEdge", {{0, 0, 400, 400}}, {1400, 600}, false, 40}),
    [](const testing::TestParamInfo<MarginCase>& info) { return info.param.name; });

struct TargetCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
    Frame section;
    Frame primary;
    WindowRect expected;  // the dropped window's frame
};

class SnapTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(SnapTarget, FlipsAgainstThePrimaryScreen) {
    const TargetCase& c = GetParam();
    const FakeSectionOverlay section(1, c.section);
    EXPECT_EQ(SnapTargeting::snapTargetFrame(section, c.primary), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SnapTargeting, SnapTarget,
    testing::Values(
        TargetCase{"UpperRightQuarter", {720, 450, 720, 450}, primaryScreen, {720, 0, 720, 450}},
        TargetCase{"LeftHalf", {0, 0, 720, 900}, primaryScreen, {0, 0, 720, 900}},
        TargetCase{"LowerLeftQuarter", {0, 0, 720, 450}, primaryScreen, {0, 450, 720, 450}},
        // The taller screen's top is level with the primary's, at accessibility y 0.
        TargetCase{"TallScreenUpperRightQuarter",
                   {2400, 360, 960, 540},
                   primaryScreen,
                   {2400, 0, 960, 540}},
        TargetCase{"TallScreenLowerHalf",
                   {tallScreen.x, tallScreen.y, 1920, 540},
                   primaryScreen,
                   {1440, 540, 1920, 540}}),
    [](const testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zelvaro
