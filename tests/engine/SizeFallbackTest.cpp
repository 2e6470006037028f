#include "engine/SizeFallback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "EngineFixture.h"
#include "engine/SectionSnapper.h"
#include "model/AppSettings.h"
#include "support/ConsoleCapture.h"
#include "support/SimDesktop.h"

namespace zelvaro {
namespace {

using testing::ElementsAre;

// The records and the fallback step alone, on a simulated window.
class SizeFallbackUnit : public testing::Test {
  protected:
    // Records the window's size now, gives it `snapped` as the snap would, and lets the
    // guard absorb the snap's own notification.
    void snapAs(WindowRect snapped) {
        const auto before = fallback.recordOriginalSize(window);
        desktop.setFrame(window, snapped);
        fallback.markPlaced(window, before, snapped);
        EXPECT_EQ(fallback.fallBackToOriginalSize(window), SizeFallback::Outcome::continueHandling);
        desktop.clearRequests();
        console.clear();
    }

    SimDesktop desktop;
    WindowAccess access{desktop};
    AppSettings settings;
    SizeFallback fallback{access, desktop, settings};
    ConsoleCapture console;
    ClientWindow window = desktop.createWindow({100, 50, 400, 300});
};

struct HorizontalCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const HorizontalCase& c, std::ostream* os) { *os << c.name; }
    WindowRect original;  // recorded before the snap
    WindowRect snapped;   // where the snap left the window
    double pointerX;
    std::optional<Point> expectedPosition;  // none: no request at all
};

class HorizontalRule : public SizeFallbackUnit,
                       public testing::WithParamInterface<HorizontalCase> {};

TEST_P(HorizontalRule, PointerKeepsItsPlaceAcrossTheWindow) {
    const HorizontalCase& c = GetParam();
    window = desktop.createWindow(c.original);
    snapAs(c.snapped);
    desktop.movePointer({c.pointerX, 450});
    desktop.pressButton();

    EXPECT_EQ(fallback.fallBackToOriginalSize(window), SizeFallback::Outcome::continueHandling);
    EXPECT_FALSE(fallback.placedWindows().contains(window));
    EXPECT_TRUE(console.lines().empty());
    if (!c.expectedPosition) {
        EXPECT_TRUE(desktop.setFrameRequests().empty());
        return;
    }
    ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
    const auto& request = desktop.setFrameRequests().front();
    ASSERT_TRUE(request.position.has_value());
    EXPECT_TRUE(std::isfinite(request.position->x));
    EXPECT_EQ(*request.position, *c.expectedPosition);
    EXPECT_EQ(request.size, c.original.size());
}

INSTANTIATE_TEST_SUITE_P(
    SizeFallback, HorizontalRule,
    testing::Values(
        HorizontalCase{"HalfWay", {0, 50, 400, 300}, {100, 50, 800, 600}, 500, Point{300, 50}},
        HorizontalCase{"AtLeftEdge", {0, 50, 400, 300}, {100, 50, 800, 600}, 100, Point{100, 50}},
        HorizontalCase{"AtRightEdge", {0, 50, 400, 300}, {100, 50, 800, 600}, 900, Point{500, 50}},
        HorizontalCase{"GrowsBack", {0, 0, 800, 600}, {0, 20, 400, 900}, 100, Point{-100, 20}},
        // A window reported 0 wide keeps its left edge rather than going to NaN.
        HorizontalCase{"ZeroWidth", {0, 50, 400, 300}, {100, 50, 0, 600}, 500, Point{100, 50}},
        // Same width: nothing to give back, even though the height differs.
        HorizontalCase{"SameWidth", {0, 50, 400, 300}, {100, 50, 400, 900}, 500, std::nullopt}),
    [](const testing::TestParamInfo<HorizontalCase>& info) { return info.param.name; });

TEST_F(SizeFallbackUnit, UnreadableBoundsRestoreTheSizeOnly) {
    snapAs({720, 0, 720, 450});
    desktop.failWindowInfo(window, true);
    desktop.pressButton();
    EXPECT_EQ(fallback.fallBackToOriginalSize(window), SizeFallback::Outcome::continueHandling);
    EXPECT_THAT(console.lines(),
                ElementsAre("Failed to retrieve window info", "Window resized to original size!"));
    ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
    EXPECT_EQ(desktop.setFrameRequests().front().position, std::nullopt);
    EXPECT_EQ(desktop.setFrameRequests().front().size, (Size{400, 300}));
}

TEST_F(SizeFallbackUnit, FailedRecordKeepsTheEarlierSize) {
    snapAs({720, 0, 720, 450});
    desktop.failWindowInfo(window, true);
    fallback.recordOriginalSize(window);
    EXPECT_THAT(console.lines(), ElementsAre("Failed to retrieve window info"));
    EXPECT_EQ(fallback.originalWindowProperties().at(window), (Size{400, 300}));
}

TEST_F(SizeFallbackUnit, EveryRecordOverwritesTheEarlierOne) {
    snapAs({720, 0, 720, 450});
    snapAs({0, 0, 720, 900});
    EXPECT_EQ(fallback.originalWindowProperties().at(window), (Size{720, 450}));
}

// The records driven by real drags and drops.
using SizeFallbackTest = EngineFixture;

struct GuardCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }
    bool onlyWithUserEvent;
    bool otherWindowFirst;  // another window's notification comes before the snap's own
    bool restoredAtOnce;    // the snap's own notification already gives the size back
};

class Guard : public EngineFixture, public testing::WithParamInterface<GuardCase> {};

TEST_P(Guard, TheSnapsOwnMoveIsNotADragAway) {
    const GuardCase& c = GetParam();
    settings.setOnlyFallbackToPreviousSizeWithUserEvent(c.onlyWithUserEvent);
    const ClientWindow other = desktop.createWindow({900, 500, 300, 200});
    desktop.pressModifier(modifierControl);
    dragFromTitleBar({overUpperRight});
    desktop.releaseButton();
    EXPECT_TRUE(tracker().sizeFallback().justSnapped());
    if (c.otherWindowFirst) engine->windowMoved(other);
    desktop.flush();  // the snap's own move arrives
    desktop.releaseModifier(modifierControl);

    EXPECT_FALSE(tracker().sizeFallback().justSnapped());
    if (c.restoredAtOnce) {
        EXPECT_FALSE(placed());
        EXPECT_EQ(bounds().size(), windowStart.size());
    } else {
        EXPECT_TRUE(placed());
        EXPECT_EQ(bounds(), upperRightTarget);
        // The user's next drag gives the size back.
        dragFromTitleBar({{1000, 440}});
        EXPECT_FALSE(placed());
        EXPECT_EQ(bounds().size(), windowStart.size());
    }
}

INSTANTIATE_TEST_SUITE_P(SizeFallback, Guard,
                         testing::Values(GuardCase{"OwnMoveOnly", true, false, false},
                                         GuardCase{"OwnMoveOnlyAnyEvent", false, false, false},
                                         GuardCase{"OtherWindowFirst", true, true, false},
                                         GuardCase{"OtherWindowFirstAnyEvent", false, true, true}),
                         [](const testing::TestParamInfo<GuardCase>& info) {
                             return info.param.name;
                         });

struct UserEventCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const UserEventCase& c, std::ostream* os) { *os << c.name; }
    bool onlyWithUserEvent;
    bool userDrags;  // else the application moves its own window
    bool restored;
};

class UserEvent : public EngineFixture, public testing::WithParamInterface<UserEventCase> {};

TEST_P(UserEvent, SizeComesBackWhenTheMoveCounts) {
    const UserEventCase& c = GetParam();
    settings.setOnlyFallbackToPreviousSizeWithUserEvent(c.onlyWithUserEvent);
    snapTo(overUpperRight);
    ASSERT_TRUE(placed());
    if (c.userDrags) {
        dragFromTitleBar({{1000, 440}});
    } else {
        desktop.moveWindow(window, {600, 300});
    }
    EXPECT_EQ(placed(), !c.restored);
    EXPECT_EQ(bounds().size(), c.restored ? windowStart.size() : upperRightTarget.size());
}

INSTANTIATE_TEST_SUITE_P(
    SizeFallback, UserEvent,
    testing::Values(UserEventCase{"AppMoveWithUserEventRequired", true, false, false},
                    UserEventCase{"UserDragWithUserEventRequired", true, true, true},
                    UserEventCase{"AppMoveWithAnyEvent", false, false, true},
                    UserEventCase{"UserDragWithAnyEvent", false, true, true}),
    [](const testing::TestParamInfo<UserEventCase>& info) { return info.param.name; });

TEST_F(SizeFallbackTest, AppMoveKeepsWindowPlacedUntilTheUserDragsIt) {
    snapTo(overUpperRight);
    desktop.moveWindow(window, {600, 300});
    EXPECT_TRUE(placed());
    dragFromTitleBar({{1000, 440}});
    EXPECT_FALSE(placed());
    EXPECT_EQ(bounds().size(), windowStart.size());
}

TEST_F(SizeFallbackTest, FallbackOffOnlyForgetsThePlacement) {
    settings.setFallbackToPreviousSize(false);
    snapTo(overUpperRight);
    dragFromTitleBar({{1000, 440}});
    EXPECT_FALSE(placed());
    EXPECT_EQ(bounds().size(), upperRightTarget.size());
    desktop.releaseButton();
    // Switching it on later does not resize the window any more.
    settings.setFallbackToPreviousSize(true);
    dragFromTitleBar({{900, 440}});
    EXPECT_EQ(bounds().size(), upperRightTarget.size());
}

TEST_F(SizeFallbackTest, MissingRecordedSizeEndsTheNotification) {
    desktop.failWindowInfo(window, true);
    console.clear();
    snapTo(overUpperRight);
    EXPECT_THAT(console.lines(), ElementsAre("Failed to retrieve window info"));
    ASSERT_TRUE(placed());
    EXPECT_FALSE(tracker().sizeFallback().originalWindowProperties().contains(window));

    console.clear();
    const auto sampledAt = tracker().shakeTracker().lastMouseTime();
    desktop.advanceTime(0.5);
    dragFromTitleBar({{1000, 440}});
    EXPECT_THAT(console.lines(), ElementsAre("Failed to get original window size"));
    EXPECT_FALSE(placed());
    EXPECT_EQ(bounds().size(), upperRightTarget.size());
    // The notification ended before its shake sample; the next one samples again.
    EXPECT_EQ(tracker().shakeTracker().lastMouseTime(), sampledAt);
    desktop.advanceTime(0.5);
    dragTo({990, 440});
    EXPECT_EQ(tracker().shakeTracker().lastMouseTime(), desktop.now());
}

// A snap that keeps the window's top-left corner (the left half made the whole screen)
// causes no move notification: nothing is left to absorb the next drag's first move.
class ResizeOnlySnap : public EngineFixture, public testing::WithParamInterface<bool> {};

TEST_P(ResizeOnlySnap, TheNextDragGivesTheSizeBackAtOnce) {
    const bool scripted = GetParam();
    layouts->setCurrentLayoutName("Whole");
    if (scripted) {
        desktop.setFrame(window, {0, 0, 400, 300});
        desktop.flush();
        desktop.setActiveWindow(window);
        ASSERT_EQ(engine->snapActiveWindow(SectionSnapTarget::section(1)).outcome,
                  SectionSnapper::Outcome::snapped);
        desktop.flush();
    } else {
        // Dropped with its corner at the screen's: 100 left and 100 up from where it began.
        snapTo({titleBar.x - 100, titleBar.y + 100});
    }
    ASSERT_EQ(bounds(), (WindowRect{0, 0, 1440, 900}));
    ASSERT_TRUE(placed());
    EXPECT_FALSE(tracker().sizeFallback().justSnapped());

    // A short drag of a single step.
    desktop.dragWindow(window, {700, 890}, {{700, 870}});
    EXPECT_FALSE(placed());
    EXPECT_EQ(bounds().size(), (Size{400, 300}));
}

INSTANTIATE_TEST_SUITE_P(SizeFallback, ResizeOnlySnap, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ScriptedSnap" : "Drop";
                         });

// X gives a destroyed window's number to a later window: the later one is not snapped and
// keeps its own size when dragged, also when its own snap cannot read its size.
TEST_F(SizeFallbackTest, AWindowGivenTheNumberOfAGoneSnappedWindowInheritsNothing) {
    snapTo(overUpperRight);
    ASSERT_TRUE(placed());
    desktop.destroyWindow(window);
    const WindowRect laterStart{100, 100, 600, 500};
    window = desktop.createWindow(laterStart, {.title = "Later", .reusedNumber = window});
    ASSERT_TRUE(desktop.boundsOf(window));
    EXPECT_FALSE(placed());
    EXPECT_FALSE(tracker().sizeFallback().originalWindowProperties().contains(window));

    desktop.advanceTime(1);
    desktop.dragWindow(window, titleBar, {{titleBar.x + 40, titleBar.y - 30}});
    desktop.releaseButton();
    EXPECT_EQ(bounds().size(), laterStart.size());
    desktop.advanceTime(1);

    // Snapped without a readable size, dragged away: no size of the gone window comes back.
    desktop.failWindowInfo(window, true);
    snapTo(overUpperRight);
    desktop.failWindowInfo(window, false);
    ASSERT_TRUE(placed());
    desktop.dragWindow(window, {1080, 890}, {{1080, 880}});
    EXPECT_FALSE(placed());
    EXPECT_EQ(bounds().size(), upperRightTarget.size());
}

TEST_F(SizeFallbackTest, DragAwayKeepsThePointerAtItsPlaceInTheWindow) {
    snapTo(overUpperRight);  // now 720 wide at x 720; recorded 400 wide
    // Grabbed on its title bar half-way across, and pulled down a little.
    desktop.dragWindow(window, {1080, 890}, {{1080, 880}});
    // The pointer is half-way across the 400-wide window again; the top edge stays.
    EXPECT_EQ(bounds(), (WindowRect{880, 10, 400, 300}));
}

}  // namespace
}  // namespace zelvaro
