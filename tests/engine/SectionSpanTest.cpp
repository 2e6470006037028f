#include "engine/SectionSpan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/FakeSectionOverlay.h"
#include "support/SimDesktop.h"

namespace zelvaro {
namespace {

// The primary, and a taller monitor to its right with the tops aligned.
const std::vector<Screen> screens{
    SimDesktop::makeScreen("left", {0, 0, 1440, 900}),
    SimDesktop::makeScreen("right", {1440, -180, 1920, 1080}),
};

struct BoxCase {
    std::string name;
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
    Frame anchor;
    Frame current;
    Frame expected;
};

class SpanBetween : public testing::TestWithParam<BoxCase> {};

TEST_P(SpanBetween, IsTheBoundingBoxOnTheAnchorsMonitor) {
    const BoxCase& c = GetParam();
    EXPECT_EQ(SectionSpan::between(c.anchor, c.current, screens), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SectionSpan, SpanBetween,
    testing::Values(
        BoxCase{"AdjacentColumns", {0, 0, 720, 900}, {720, 0, 720, 900}, {0, 0, 1440, 900}},
        BoxCase{"AdjacentRowsWithAGap", {0, 0, 1440, 400}, {0, 500, 1440, 400}, {0, 0, 1440, 900}},
        BoxCase{"Diagonal", {0, 0, 720, 450}, {720, 450, 720, 450}, {0, 0, 1440, 900}},
        // Spanned back up and to the left of the anchor: the box is the same.
        BoxCase{"DiagonalBackwards", {720, 450, 720, 450}, {0, 0, 720, 450}, {0, 0, 1440, 900}},
        BoxCase{"SameSection", {504, 0, 432, 900}, {504, 0, 432, 900}, {504, 0, 432, 900}},
        BoxCase{"ANestedSection", {0, 0, 1440, 900}, {100, 100, 200, 200}, {0, 0, 1440, 900}},
        BoxCase{
            "OfThreeUnevenSections", {0, 600, 300, 300}, {1000, 0, 440, 200}, {0, 0, 1440, 900}},
        BoxCase{"SectionsOnTheRightMonitor",
                {1440, -180, 960, 1080},
                {2400, 360, 960, 540},
                {1440, -180, 1920, 1080}},
        // Refused: the window stays on the anchor's monitor.
        BoxCase{"OnAnotherMonitor", {0, 0, 720, 900}, {1440, -180, 960, 1080}, {0, 0, 720, 900}},
        BoxCase{"FromTheOtherMonitorBack",
                {1440, -180, 960, 1080},
                {0, 0, 720, 900},
                {1440, -180, 960, 1080}},
        BoxCase{"ToASectionOffEveryMonitor",
                {0, 0, 720, 900},
                {-2000, 0, 500, 500},
                {0, 0, 720, 900}}));

// A layout as frames, numbered from 1.
std::vector<std::shared_ptr<SectionOverlay>> sectionsOf(const std::vector<Frame>& frames) {
    std::vector<std::shared_ptr<SectionOverlay>> sections;
    int number = 1;
    for (const Frame& frame : frames) {
        sections.push_back(std::make_shared<FakeSectionOverlay>(number++, frame));
    }
    return sections;
}

std::vector<int> numbersOf(const std::vector<std::shared_ptr<SectionOverlay>>& sections) {
    std::vector<int> numbers;
    for (const auto& section : sections) numbers.push_back(section->sectionNumber());
    return numbers;
}

TEST(SectionSpan, DrawsTheSectionsWithinTheBoxEvenWhereFractionsRound) {
    // Thirds of 1440 from stored fractions: the edges fall a hair off whole pixels.
    const double third = 1440 * 0.333333;
    const auto thirds = sectionsOf({{0, 0, third, 900},
                                    {third, 0, third, 900},
                                    {2 * third, 0, 1440 - 2 * third, 900},
                                    // Overlaps the first two, reaching into the third.
                                    {0, 0, 1100, 900}});
    const Frame firstTwo =
        SectionSpan::between(thirds[0]->overlayFrame(), thirds[1]->overlayFrame(), screens);
    EXPECT_EQ(numbersOf(SectionSpan::sectionsWithin(thirds, firstTwo)), (std::vector<int>{1, 2}));
    const Frame all =
        SectionSpan::between(thirds[0]->overlayFrame(), thirds[2]->overlayFrame(), screens);
    EXPECT_EQ(numbersOf(SectionSpan::sectionsWithin(thirds, all)), (std::vector<int>{1, 2, 3, 4}));
    // The wide section holds the first two and itself, not the third it reaches into.
    EXPECT_EQ(numbersOf(SectionSpan::sectionsWithin(thirds, thirds[3]->overlayFrame())),
              (std::vector<int>{1, 2, 4}));
}

}  // namespace
}  // namespace zelvaro
