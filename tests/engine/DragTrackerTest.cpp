#include "engine/DragTracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace zelvaro {
namespace {

using testing::ElementsAre;

enum class Step {
    pressKey,
    releaseKey,
    dragOverUpperRight,
    dragOverLowerLeft,
    dragOverGap,
    // The pointer moves on with the button held, and no window move has been read yet.
    pointerOverLowerLeft,
    pointerOverGap,
    drop,
    pressButton,
    click,
    startEditing
};

struct DropCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Step> steps;
    std::optional<WindowRect> snappedTo;  // the one move-and-resize request, or none at all
    bool overlayShownAfter;
    int showCount;
};

class Drops : public EngineFixture, public testing::WithParamInterface<DropCase> {
  protected:
    void run(Step step) {
        switch (step) {
            case Step::pressKey:
                desktop.pressModifier(modifierControl);
                break;
            case Step::releaseKey:
                desktop.releaseModifier(modifierControl);
                break;
            case Step::dragOverUpperRight:
                drag(overUpperRight);
                break;
            case Step::dragOverLowerLeft:
                drag(overLowerLeft);
                break;
            case Step::dragOverGap:
                drag(overGap);
                break;
            case Step::pointerOverLowerLeft:
                desktop.movePointer(overLowerLeft);
                break;
            case Step::pointerOverGap:
                desktop.movePointer(overGap);
                break;
            case Step::drop:
                desktop.releaseButton();
                // The next press comes a moment later, as a hand makes it.
                desktop.advanceTime(0.5);
                break;
            case Step::pressButton:
                desktop.pressButton();
                break;
            case Step::click:
                desktop.pressButton();
                desktop.releaseButton();
                break;
            case Step::startEditing:
                selection->openEditor();
                break;
        }
    }
    // Continues the drag in progress, or starts one on the title bar.
    void drag(Point to) {
        if (desktop.pressedMouseButtons() & primaryMouseButton) {
            dragTo(to);
        } else {
            dragFromTitleBar({to});
        }
    }
};

TEST_P(Drops, SnapOnlyWhenReleasedOverASectionWithTheOverlayShown) {
    const DropCase& c = GetParam();
    for (Step step : c.steps) run(step);
    desktop.flush();

    if (c.snappedTo) {
        ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
        const auto& request = desktop.setFrameRequests().front();
        EXPECT_EQ(request.element, window);
        EXPECT_EQ(request.position, c.snappedTo->topLeft());
        EXPECT_EQ(request.size, c.snappedTo->size());
        // The move the snap causes is not a drag away: the window keeps the section's frame.
        EXPECT_EQ(bounds(), *c.snappedTo);
        EXPECT_TRUE(placed());
    } else {
        EXPECT_TRUE(desktop.setFrameRequests().empty());
        EXPECT_FALSE(placed());
    }
    EXPECT_EQ(flags.isOverlayShown, c.overlayShownAfter);
    EXPECT_EQ(overlay("Corners").isShown(), c.overlayShownAfter);
    EXPECT_EQ(overlay("Corners").count("show"), c.showCount);
    // Every drag ends at its release, snap or not.
    if (!selection->isEditing()) {
        EXPECT_EQ(tracker().movingWindow(), std::nullopt);
        EXPECT_EQ(tracker().hoveredSectionWindow(), nullptr);
    }
}

using enum Step;

INSTANTIATE_TEST_SUITE_P(
    DragTracker, Drops,
    testing::Values(
        DropCase{
            "KeyBeforeButton", {pressKey, dragOverUpperRight, drop}, upperRightTarget, false, 1},
        DropCase{"KeyPressedDuringDrag",
                 {dragOverGap, pressKey, dragOverLowerLeft, drop},
                 lowerLeftTarget,
                 false,
                 1},
        // The snap hides the overlay while the key is still down; letting go shows nothing.
        DropCase{"KeyReleasedAfterSnap",
                 {pressKey, dragOverUpperRight, drop, releaseKey},
                 upperRightTarget,
                 false,
                 1},
        DropCase{"DropOnGap", {pressKey, dragOverGap, drop}, std::nullopt, false, 1},
        DropCase{"LastHoverCounts",
                 {pressKey, dragOverUpperRight, dragOverGap, drop},
                 std::nullopt,
                 false,
                 1},
        // The window manager's move for the pointer's last step may come after the release:
        // where the button went up decides.
        DropCase{"ReleasePointOverAnotherSection",
                 {pressKey, dragOverUpperRight, pointerOverLowerLeft, drop},
                 lowerLeftTarget,
                 false,
                 1},
        DropCase{"ReleasePointOverAGap",
                 {pressKey, dragOverUpperRight, pointerOverGap, drop},
                 std::nullopt,
                 false,
                 1},
        DropCase{"KeyReleasedBeforeDrop",
                 {pressKey, dragOverUpperRight, releaseKey, drop},
                 std::nullopt,
                 false,
                 1},
        DropCase{"NoKey", {dragOverUpperRight, drop}, std::nullopt, false, 0},
        // A later click with the key pressed while the button is down (a Ctrl+click: no
        // window moves, nothing shows) must not snap the window of an earlier drop.
        DropCase{"KeyAndClickAfterGapDrop",
                 {pressKey, dragOverGap, drop, releaseKey, pressButton, pressKey, drop},
                 std::nullopt,
                 false,
                 1},
        DropCase{"KeyAndClickAfterKeyReleasedFirst",
                 {pressKey, dragOverUpperRight, releaseKey, drop, pressButton, pressKey, drop},
                 std::nullopt,
                 false,
                 1},
        DropCase{"KeyAndClickAfterSnap",
                 {pressKey, dragOverUpperRight, drop, releaseKey, pressButton, pressKey, drop},
                 upperRightTarget,
                 false,
                 1},
        // The key alone, then a plain click: a shortcut, nothing shows.
        DropCase{"KeyThenClick", {pressKey, click, releaseKey}, std::nullopt, false, 0},
        // While the editor is open drags and releases are ignored; the key pressed during a
        // drag still shows the overlay.
        DropCase{
            "Editing", {startEditing, dragOverUpperRight, pressKey, drop}, std::nullopt, true, 1}),
    [](const testing::TestParamInfo<DropCase>& info) { return info.param.name; });

struct ModifierCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const ModifierCase& c, std::ostream* os) { *os << c.name; }
    std::string modifierKey;
    ModifierFlags pressed;
    bool shows;
};

class ModifierKeys : public EngineFixture, public testing::WithParamInterface<ModifierCase> {};

TEST_P(ModifierKeys, OnlyTheChosenKeyShowsAndHidesTheOverlay) {
    const ModifierCase& c = GetParam();
    settings.setModifierKey(c.modifierKey);
    dragFromTitleBar({overGap});
    desktop.pressModifier(c.pressed);
    EXPECT_EQ(flags.isOverlayShown, c.shows);
    EXPECT_EQ(overlay("Corners").isShown(), c.shows);
    desktop.releaseModifier(c.pressed);
    EXPECT_FALSE(flags.isOverlayShown);
    EXPECT_FALSE(overlay("Corners").isShown());
    EXPECT_EQ(overlay("Corners").count("show"), c.shows ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    DragTracker, ModifierKeys,
    testing::Values(ModifierCase{"Control", "Control", modifierControl, true},
                    ModifierCase{"ControlIgnoresOption", "Control", modifierAlt, false},
                    ModifierCase{"Command", "Command", modifierSuper, true},
                    ModifierCase{"CommandIgnoresControl", "Command", modifierControl, false},
                    ModifierCase{"Option", "Option", modifierAlt, true},
                    ModifierCase{"OptionIgnoresCommand", "Option", modifierSuper, false},
                    ModifierCase{"NoneIgnoresControl", "None", modifierControl, false},
                    ModifierCase{"NoneIgnoresCommand", "None", modifierSuper, false},
                    ModifierCase{"UnknownMeansControl", "Hyper", modifierControl, true},
                    ModifierCase{"UnknownIgnoresCommand", "Hyper", modifierSuper, false}),
    [](const testing::TestParamInfo<ModifierCase>& info) { return info.param.name; });

using DragTrackerTest = EngineFixture;

TEST_F(DragTrackerTest, AnotherKeyChangeWhileHeldNeitherShowsAgainNorHides) {
    dragFromTitleBar({overGap});
    desktop.pressModifier(modifierControl);
    desktop.pressModifier(modifierAlt);
    desktop.releaseModifier(modifierAlt);
    EXPECT_TRUE(flags.isOverlayShown);
    EXPECT_EQ(overlay("Corners").count("show"), 1);
    EXPECT_EQ(overlay("Corners").count("hide"), 0);
}

struct DesktopLayoutCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const DesktopLayoutCase& c, std::ostream* os) { *os << c.name; }
    bool selectPerDesktopLayout;
    std::string currentAfterEachEvent;
};

class PerDesktopLayout : public EngineFixture,
                         public testing::WithParamInterface<DesktopLayoutCase> {};

TEST_P(PerDesktopLayout, BecomesCurrentAtEveryModifierEvent) {
    const DesktopLayoutCase& c = GetParam();
    settings.setSelectPerDesktopLayout(c.selectPerDesktopLayout);
    preferences->setLayoutForCurrentSpace("Whole");

    dragFromTitleBar({overGap});
    desktop.pressModifier(modifierControl);
    EXPECT_EQ(layouts->currentLayoutName(), c.currentAfterEachEvent);
    EXPECT_EQ(selected.selectedLayout(), c.currentAfterEachEvent);
    // The overlay shown is that of the layout made current by this very event.
    EXPECT_TRUE(overlay(c.currentAfterEachEvent).isShown());
    EXPECT_EQ(overlay("Corners").isShown(), c.currentAfterEachEvent == "Corners");

    // The user picks another layout while the key is held; the release picks again.
    layouts->setCurrentLayoutName("Corners");
    selected.setSelectedLayout("Corners");
    desktop.releaseModifier(modifierControl);
    EXPECT_EQ(layouts->currentLayoutName(), c.currentAfterEachEvent);
    EXPECT_EQ(selected.selectedLayout(), c.currentAfterEachEvent);
    EXPECT_FALSE(overlay(c.currentAfterEachEvent).isShown());
}

INSTANTIATE_TEST_SUITE_P(DragTracker, PerDesktopLayout,
                         testing::Values(DesktopLayoutCase{"SettingOn", true, "Whole"},
                                         DesktopLayoutCase{"SettingOff", false, "Corners"}),
                         [](const testing::TestParamInfo<DesktopLayoutCase>& info) {
                             return info.param.name;
                         });

TEST_F(DragTrackerTest, PerDesktopLayoutOfAnotherDesktopIsNotUsed) {
    preferences->setLayoutForCurrentSpace("Whole");
    desktop.setSpace(2);
    dragFromTitleBar({overGap});
    desktop.pressModifier(modifierControl);
    EXPECT_EQ(layouts->currentLayoutName(), "Corners");
    EXPECT_TRUE(overlay("Corners").isShown());
}

TEST_F(DragTrackerTest, PointerOffEveryScreenKeepsTheLayoutAndSaysWhy) {
    preferences->setLayoutForCurrentSpace("Whole");
    desktop.dragWindow(window, {1990, 450}, {{2000, 450}});
    console.clear();
    desktop.pressModifier(modifierControl);
    EXPECT_EQ(layouts->currentLayoutName(), "Corners");
    EXPECT_THAT(console.lines(), ElementsAre("Unable to get the current screen and space"));
    EXPECT_TRUE(flags.isOverlayShown);
}

TEST_F(DragTrackerTest, ReleaseOffEveryScreenIsIgnored) {
    desktop.setScreens({SimDesktop::makeScreen("primary", {0, 0, 1440, 900})});
    desktop.pressModifier(modifierControl);
    dragFromTitleBar({overUpperRight, {1500, 800}});
    desktop.releaseButton();
    EXPECT_TRUE(desktop.setFrameRequests().empty());
    // The overlay stays up, but the drag ended with its release: a later click back on the
    // screen snaps nothing.
    EXPECT_TRUE(flags.isOverlayShown);
    EXPECT_EQ(tracker().movingWindow(), std::nullopt);
    EXPECT_EQ(tracker().hoveredSectionWindow(), nullptr);
    desktop.movePointer(overUpperRight);
    desktop.pressButton();
    desktop.releaseButton();
    EXPECT_TRUE(desktop.setFrameRequests().empty());
}

TEST_F(DragTrackerTest, UnreadableWindowIdDropsTheNotification) {
    desktop.failWindowNumber(window, 3);
    desktop.pressModifier(modifierControl);
    console.clear();
    dragFromTitleBar({overUpperRight, {1310, 800}});
    EXPECT_THAT(console.lines(),
                ElementsAre("Failed to get window ID, error code: 3", "Failed to get window ID",
                            "Failed to get window ID, error code: 3", "Failed to get window ID"));
    // No shake sample was taken.
    EXPECT_EQ(tracker().shakeTracker().lastMouseTime(), std::nullopt);

    // The release is ignored after the window-access message alone.
    console.clear();
    desktop.releaseButton();
    EXPECT_THAT(console.lines(), ElementsAre("Failed to get window ID, error code: 3"));
    EXPECT_TRUE(desktop.setFrameRequests().empty());
    EXPECT_TRUE(flags.isOverlayShown);

    // The drag ended there: later clicks neither ask for the window again nor snap it.
    console.clear();
    for (int click = 0; click < 3; ++click) {
        desktop.pressButton();
        desktop.releaseButton();
    }
    EXPECT_THAT(console.lines(), testing::IsEmpty());
    EXPECT_EQ(tracker().movingWindow(), std::nullopt);
}

TEST_F(DragTrackerTest, RefusedMoveStillCountsAsSnapped) {
    SimDesktop::WindowOptions options;
    options.positionError = 2;
    window = desktop.createWindow(windowStart, options);
    console.clear();
    snapTo(overUpperRight);
    EXPECT_THAT(console.lines(), ElementsAre("Failed to set window position, error code: 2"));
    EXPECT_TRUE(placed());
    EXPECT_FALSE(flags.isOverlayShown);
    EXPECT_FALSE(overlay("Corners").isShown());
}

TEST_F(DragTrackerTest, SnapUsesTheSectionOfTheLayoutShownAtTheTime) {
    desktop.pressModifier(modifierControl);
    dragFromTitleBar({overUpperRight});
    // The layout changes under the held drag; the remembered section is still the target.
    layouts->setCurrentLayoutName("Whole");
    desktop.releaseButton();
    ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
    EXPECT_EQ(desktop.setFrameRequests().front().position, upperRightTarget.topLeft());
}

TEST_F(DragTrackerTest, SnapOnATallerSecondScreen) {
    // The primary, and a taller screen to its right with the tops aligned.
    const Frame tall{1440, -180, 1920, 1080};
    desktop.setScreens({SimDesktop::makeScreen("primary", {0, 0, 1440, 900}),
                        SimDesktop::makeScreen("tall", tall)});
    desktop.setMainScreenIndex(0);
    overlay("Corners").placeOn(tall);
    desktop.pressModifier(modifierControl);
    // Over the tall screen's upper-right quarter, (2400, 360, 960, 540), off its centre.
    dragFromTitleBar({{2000, 700}, {3200, 800}});
    desktop.releaseButton();
    ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
    const auto& request = desktop.setFrameRequests().front();
    // Its top is level with the primary's top, window y 0.
    EXPECT_EQ(request.position, (Point{2400, 0}));
    EXPECT_EQ(request.size, (Size{960, 540}));
}

}  // namespace
}  // namespace zelvaro
