#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/EngineFixture.h"
#include "engine/SectionSnapper.h"

namespace zelvaro {

namespace {

using Outcome = SectionSnapper::Outcome;

struct SnapCase {
    std::string name;
    friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }
    WindowRect start;  // where the active window is before the snap
    SectionSnapTarget target;
    Outcome outcome;
    std::size_t sectionNumber;  // the section chosen; 0 for none
    WindowRect end;             // where the window is afterwards
};

class SectionSnapperTest : public EngineFixture, public testing::WithParamInterface<SnapCase> {
  protected:
    SectionSnapperTest() { desktop.setActiveWindow(window); }

    SectionSnapper::Result snap(SectionSnapTarget target) {
        SectionSnapper::Result result = engine->snapActiveWindow(target);
        desktop.flush();
        return result;
    }
};

// "Corners": section 1 the lower-left quarter, section 2 the upper-right one.
const SnapCase snapCases[] = {
    {"SectionOne", windowStart, SectionSnapTarget::section(1), Outcome::snapped, 1,
     lowerLeftTarget},
    {"SectionTwo", windowStart, SectionSnapTarget::section(2), Outcome::snapped, 2,
     upperRightTarget},
    {"SectionPastTheLast", windowStart, SectionSnapTarget::section(3), Outcome::noSuchSection, 3,
     windowStart},
    {"SectionZero", windowStart, SectionSnapTarget::section(0), Outcome::noSuchSection, 0,
     windowStart},
    {"NextFillingNoneIsTheFirst", windowStart, SectionSnapTarget::next(), Outcome::snapped, 1,
     lowerLeftTarget},
    {"PreviousFillingNoneIsTheLast", windowStart, SectionSnapTarget::previous(), Outcome::snapped,
     2, upperRightTarget},
    {"NextFromTheFirst", lowerLeftTarget, SectionSnapTarget::next(), Outcome::snapped, 2,
     upperRightTarget},
    {"NextFromTheLastWraps", upperRightTarget, SectionSnapTarget::next(), Outcome::snapped, 1,
     lowerLeftTarget},
    {"PreviousFromTheFirstWraps", lowerLeftTarget, SectionSnapTarget::previous(), Outcome::snapped,
     2, upperRightTarget},
    {"NextFromAFrameOffByAPixel",
     {1, 449, 720, 451},
     SectionSnapTarget::next(),
     Outcome::snapped,
     2,
     upperRightTarget},
    {"NextFromAFrameInsideTheSectionIsTheFirst",
     {10, 460, 700, 430},
     SectionSnapTarget::next(),
     Outcome::snapped,
     1,
     lowerLeftTarget},
};

}  // namespace

TEST_P(SectionSnapperTest, PlacesTheActiveWindow) {
    const SnapCase& c = GetParam();
    desktop.setFrame(window, c.start);
    desktop.flush();
    desktop.clearRequests();
    const SectionSnapper::Result result = snap(c.target);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.layoutName, "Corners");
    EXPECT_EQ(result.sectionCount, 2u);
    EXPECT_EQ(result.sectionNumber, c.sectionNumber);
    EXPECT_EQ(bounds(), c.end);
    EXPECT_EQ(placed(), c.outcome == Outcome::snapped);
    if (c.outcome != Outcome::snapped) {
        EXPECT_TRUE(desktop.setFrameRequests().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SectionSnapperTest, testing::ValuesIn(snapCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(SectionSnapperTest, NoActiveWindowMovesNothing) {
    desktop.setActiveWindow(std::nullopt);
    EXPECT_EQ(snap(SectionSnapTarget::section(1)).outcome, Outcome::noActiveWindow);
    // An active window that has gone since the window manager named it.
    desktop.setActiveWindow(window);
    desktop.destroyWindow(window);
    EXPECT_EQ(snap(SectionSnapTarget::next()).outcome, Outcome::noActiveWindow);
    EXPECT_TRUE(desktop.setFrameRequests().empty());
}

TEST_F(SectionSnapperTest, ZelvarosOwnWindowIsNeverMoved) {
    // The panel without a tray host: an ordinary managed window, and it may be active.
    const ClientWindow panel = desktop.createWindow({500, 300, 320, 480});
    desktop.markOwnWindow(panel);
    desktop.setActiveWindow(panel);
    for (const SectionSnapTarget target :
         {SectionSnapTarget::section(1), SectionSnapTarget::next()}) {
        EXPECT_EQ(snap(target).outcome, Outcome::ownWindow);
    }
    EXPECT_TRUE(desktop.setFrameRequests().empty());
    EXPECT_EQ(desktop.boundsOf(panel), (WindowRect{500, 300, 320, 480}));
    EXPECT_FALSE(tracker().sizeFallback().placedWindows().contains(panel));
}

TEST_F(SectionSnapperTest, UsesTheMonitorHoldingTheWindowAndItsLayout) {
    // A second monitor right of the primary one, its top 100 px below the primary's.
    desktop.setScreens({SimDesktop::makeScreen("primary", {0, 0, 1440, 900}),
                        SimDesktop::makeScreen("side", {1440, 0, 1000, 800})});
    desktop.setFrame(window, {1600, 300, 400, 300});
    desktop.flush();
    // The pointer on the primary monitor does not matter: the window's monitor does.
    desktop.movePointer({100, 100});
    EXPECT_EQ(snap(SectionSnapTarget::section(2)).outcome, Outcome::snapped);
    EXPECT_EQ(bounds(), (WindowRect{1940, 100, 500, 400}));

    // "Whole" chosen for the side monitor on this desktop.
    desktop.movePointer({2000, 400});
    preferences->setLayoutForCurrentSpace("Whole");
    desktop.movePointer({100, 100});
    const SectionSnapper::Result whole = snap(SectionSnapTarget::next());
    EXPECT_EQ(whole.layoutName, "Whole");
    EXPECT_EQ(bounds(), (WindowRect{1440, 100, 1000, 800}));
    EXPECT_EQ(snap(SectionSnapTarget::section(2)).outcome, Outcome::noSuchSection);

    // Without per-desktop layouts the store's current one counts.
    settings.setSelectPerDesktopLayout(false);
    EXPECT_EQ(snap(SectionSnapTarget::section(2)).layoutName, "Corners");
    EXPECT_EQ(bounds(), (WindowRect{1940, 100, 500, 400}));
}

TEST_F(SectionSnapperTest, FindsTheMonitorBelowThePrimaryOne) {
    // Only the vertical axis tells the monitors apart, and it runs down for windows, up for
    // monitors.
    desktop.setScreens({SimDesktop::makeScreen("primary", {0, 0, 1440, 900}),
                        SimDesktop::makeScreen("below", {0, -800, 1000, 800})});
    desktop.setFrame(window, {100, 1000, 400, 300});
    desktop.flush();
    EXPECT_EQ(snap(SectionSnapTarget::section(2)).outcome, Outcome::snapped);
    EXPECT_EQ(bounds(), (WindowRect{500, 900, 500, 400}));
    EXPECT_EQ(snap(SectionSnapTarget::next()).sectionNumber, 1u);
    EXPECT_EQ(bounds(), (WindowRect{0, 1300, 500, 400}));
}

TEST_F(SectionSnapperTest, TheSpaceBetweenSectionsIsLeftAsADropLeavesIt) {
    // 10 px: the whole of it at the screen's edges, half at the quarters' inner edges.
    constexpr WindowRect spacedLowerLeft{10, 455, 705, 435};
    constexpr WindowRect spacedUpperRight{725, 10, 705, 435};
    settings.setSectionSpacing(10);
    EXPECT_EQ(snap(SectionSnapTarget::section(1)).outcome, Outcome::snapped);
    EXPECT_EQ(bounds(), spacedLowerLeft);
    // The window in its spaced section is found there, so next and previous step on from it.
    EXPECT_EQ(snap(SectionSnapTarget::next()).sectionNumber, 2u);
    EXPECT_EQ(bounds(), spacedUpperRight);
    EXPECT_EQ(snap(SectionSnapTarget::previous()).sectionNumber, 1u);
    EXPECT_EQ(bounds(), spacedLowerLeft);
}

TEST_F(SectionSnapperTest, ADragAwayGivesBackTheSizeBeforeTheFirstSnap) {
    snap(SectionSnapTarget::section(1));
    snap(SectionSnapTarget::next());
    EXPECT_EQ(bounds(), upperRightTarget);
    EXPECT_EQ(tracker().sizeFallback().originalWindowProperties().at(window), windowStart.size());
    dragFromTitleBar({{1000, 440}});
    EXPECT_FALSE(placed());
    EXPECT_EQ(bounds().size(), windowStart.size());
}

TEST_F(SectionSnapperTest, ASectionOffTheScreensIsNotSnappedTo) {
    // Moved to a monitor that has gone: it lies right of the only one left.
    folder.write("UserLayouts.json", R"({"Gone":[{"widthPercentage":0.5,"heightPercentage":1,)"
                                     R"("xPercentage":1.5,"yPercentage":0}]})");
    layouts->load();
    layouts->setCurrentLayoutName("Gone");
    console.clear();
    const SectionSnapper::Result result = snap(SectionSnapTarget::next());
    EXPECT_EQ(result.outcome, Outcome::offScreen);
    EXPECT_EQ(result.sectionNumber, 1u);
    EXPECT_THAT(console.lines(),
                testing::ElementsAre("Section 1 lies off the screens or is too small to hold a "
                                     "window; the window is not snapped"));
    EXPECT_TRUE(desktop.setFrameRequests().empty());
    EXPECT_FALSE(placed());
    EXPECT_FALSE(tracker().sizeFallback().originalWindowProperties().contains(window));
}

TEST(SectionSnapTargetParse, TakesExactlyTheFormsTheHelpNames) {
    using Kind = SectionSnapTarget::Kind;
    struct Case {
        const char* text;
        std::optional<Kind> kind;  // none: refused
        std::size_t number;
    };
    const Case cases[] = {
        {"1", Kind::section, 1},
        {"12", Kind::section, 12},
        {"next", Kind::next, 0},
        {"previous", Kind::previous, 0},
        {"0", std::nullopt, 0},
        // An unsigned reading would wrap the minus round to the largest number.
        {"-1", std::nullopt, 0},
        {"+1", std::nullopt, 0},
        {" 1", std::nullopt, 0},
        {"1 ", std::nullopt, 0},
        {"1.0", std::nullopt, 0},
        {"0x1", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"Next", std::nullopt, 0},
        {"next ", std::nullopt, 0},
        {"99999999999999999999999", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const std::optional<SectionSnapTarget> parsed = SectionSnapTarget::parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.kind.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->kind, *c.kind);
        if (*c.kind == Kind::section) {
            EXPECT_EQ(parsed->number, c.number);
        }
    }
}

}  // namespace zelvaro
