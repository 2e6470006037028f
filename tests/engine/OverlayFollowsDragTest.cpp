// The overlay during a drag, with the real layout windows: it follows the pointer onto the
// other monitor, whatever is shown is what is hidden, and the section under the pointer is
// the one drawn brighter.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "OverlayDragFixture.h"
#include "engine/DragTracker.h"

namespace zelvaro {
namespace {

// Over the middle "Thirds" column of the right monitor, and the left half of the left one.
constexpr Point rightMiddleColumn{2400, 360};
constexpr Point leftHalf{360, 450};
// The window frame the middle column of the right monitor snaps to: its top is the
// primary's top.
constexpr WindowRect rightMiddleTarget{2112, 0, 576, 1080};

class OverlayFollowsDrag : public OverlayDragFixture {
  protected:
    // Starts a drag on the left monitor and presses the key: the overlay shows there.
    void startControlDrag() {
        desktop.dragWindow(window, {300, 790}, {{500, 700}});
        desktop.pressModifier(modifierControl);
        ASSERT_TRUE(flags.isOverlayShown);
    }
    void dragTo(Point to) { desktop.dragWindow(window, desktop.mouseLocation(), {to}); }
    std::vector<Frame> thirdsOn(const Frame& screen) {
        return {column(screen, 0, 0.3), column(screen, 0.35, 0.3), column(screen, 0.7, 0.3)};
    }
    void dropAndExpectSnapTo(const WindowRect& target) {
        desktop.releaseButton();
        desktop.releaseModifier(modifierControl);
        ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
        EXPECT_EQ(desktop.setFrameRequests().front().position, target.topLeft());
        EXPECT_EQ(desktop.setFrameRequests().front().size, target.size());
        EXPECT_EQ(visibleOverlayWindows(), 0u);
    }
};

TEST_F(OverlayFollowsDrag, OneLayoutMovesToTheMonitorUnderThePointer) {
    startControlDrag();
    EXPECT_EQ(shownSections("Thirds"), thirdsOn(leftScreen));
    EXPECT_EQ(layoutWindow("Thirds").window().frame(), leftScreen);

    dragTo({1600, 400});
    EXPECT_EQ(shownSections("Thirds"), thirdsOn(rightScreen));
    EXPECT_EQ(layoutWindow("Thirds").window().frame(), rightScreen);

    // Further moves on the same monitor leave it in place: no re-placement per motion.
    windowing.clearLog();
    dragTo(rightMiddleColumn);
    for (const SimWindow::Call& call : windowing.log()) {
        EXPECT_NE(call.operation, SimWindow::Operation::setFrame) << "window " << call.window;
    }
    dropAndExpectSnapTo(rightMiddleTarget);
}

TEST_F(OverlayFollowsDrag, ALayoutPerMonitorSwapsAtTheCrossing) {
    chooseLayoutAt({700, 450}, "Halves");
    chooseLayoutAt(rightMiddleColumn, "Thirds");
    layouts->setCurrentLayoutName("Thirds");

    startControlDrag();
    EXPECT_EQ(layouts->currentLayoutName(), "Halves");
    EXPECT_EQ(shownSections("Halves"),
              (std::vector<Frame>{column(leftScreen, 0, 0.5), column(leftScreen, 0.5, 0.5)}));
    EXPECT_TRUE(shownSections("Thirds").empty());

    dragTo({1600, 400});
    EXPECT_EQ(layouts->currentLayoutName(), "Thirds");
    EXPECT_EQ(selected.selectedLayout(), "Thirds");
    EXPECT_TRUE(shownSections("Halves").empty());
    EXPECT_FALSE(layoutWindow("Halves").window().isVisible());
    EXPECT_EQ(shownSections("Thirds"), thirdsOn(rightScreen));

    // And back again.
    dragTo(leftHalf);
    EXPECT_EQ(layouts->currentLayoutName(), "Halves");
    EXPECT_EQ(shownSections("Halves").size(), 2u);
    EXPECT_TRUE(shownSections("Thirds").empty());

    dragTo(rightMiddleColumn);
    dropAndExpectSnapTo(rightMiddleTarget);
}

TEST_F(OverlayFollowsDrag, BetweenMonitorsTheOverlayStaysWhereItIs) {
    // A gap between the monitors: the pointer on no screen.
    desktop.setScreens({SimDesktop::makeScreen("left", leftScreen),
                        SimDesktop::makeScreen("right", {1540, -180, 1920, 1080})});
    startControlDrag();
    dragTo({1500, 400});
    EXPECT_EQ(shownSections("Thirds"), thirdsOn(leftScreen));
}

// Whatever changed the current layout while an overlay was up, the release of the key hides
// the overlay that is up.
TEST_F(OverlayFollowsDrag, TheShownOverlayIsTheOneHidden) {
    struct Case {
        std::string label;
        std::function<void()> meanwhile;
    };
    const std::vector<Case> cases = {
        {"the pointer went to the other monitor's layout without a window move",
         [this] { desktop.movePointer(rightMiddleColumn); }},
        {"the user picked another layout", [this] { layouts->setCurrentLayoutName("Thirds"); }},
    };
    chooseLayoutAt({700, 450}, "Halves");
    chooseLayoutAt(rightMiddleColumn, "Thirds");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startControlDrag();
        ASSERT_EQ(shownSections("Halves").size(), 2u);
        c.meanwhile();
        desktop.releaseModifier(modifierControl);
        EXPECT_FALSE(flags.isOverlayShown);
        EXPECT_EQ(visibleOverlayWindows(), 0u);
        desktop.releaseButton();
        desktop.advanceTime(0.5);
        desktop.movePointer({700, 450});
    }
}

class HoveredSection : public OverlayDragFixture {
  protected:
    HoveredSection() {
        // Every change of a section's look is a redraw of that section; count them.
        for (const auto& section : layoutWindow("Thirds").sectionWindows()) {
            const int number = section->number();
            SimOverlayViews::viewOf(SimWindowing::sim(section->window()))
                ->state->setOnChange([this, number] { ++redraws[number]; });
        }
    }
    std::set<int> highlighted() {
        std::set<int> numbers;
        for (const auto& section : layoutWindow("Thirds").sectionWindows()) {
            const auto* view = SimOverlayViews::viewOf(SimWindowing::sim(section->window()));
            EXPECT_EQ(view->state->highlighted(), section->isHighlighted());
            if (section->isHighlighted()) numbers.insert(section->number());
        }
        return numbers;
    }

    std::map<int, int> redraws;
};

TEST_F(HoveredSection, FollowsThePointerAcrossThreeSectionsAndOff) {
    struct Step {
        Point pointer;
        std::set<int> highlighted;
        std::map<int, int> redraws;  // of this step
    };
    const std::vector<Step> steps = {
        {{200, 450}, {1}, {{1, 1}}},
        {{210, 300}, {1}, {}},  // within the same section: nothing redrawn
        {{720, 450}, {2}, {{1, 1}, {2, 1}}},
        {{1200, 450}, {3}, {{2, 1}, {3, 1}}},
        {{468, 800}, {}, {{3, 1}}},  // the gap between the first two columns
        {{100, 100}, {1}, {{1, 1}}},
    };
    desktop.pressModifier(modifierControl);
    desktop.dragWindow(window, {300, 790}, {});
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "pointer " << step.pointer.x << "," << step.pointer.y);
        redraws.clear();
        desktop.dragWindow(window, desktop.mouseLocation(), {step.pointer});
        EXPECT_EQ(highlighted(), step.highlighted);
        EXPECT_EQ(redraws, step.redraws);
    }
    // The drop ends it: the next overlay starts with every section alike.
    desktop.releaseButton();
    EXPECT_TRUE(highlighted().empty());
}

TEST_F(HoveredSection, GoesWithTheOverlayAndComesBackWithTheNextMove) {
    desktop.dragWindow(window, {300, 790}, {{720, 450}});
    desktop.pressModifier(modifierControl);
    desktop.dragWindow(window, desktop.mouseLocation(), {{730, 450}});
    EXPECT_EQ(highlighted(), std::set<int>{2});

    desktop.releaseModifier(modifierControl);
    EXPECT_TRUE(highlighted().empty());
    desktop.pressModifier(modifierControl);
    EXPECT_TRUE(highlighted().empty());
    desktop.dragWindow(window, desktop.mouseLocation(), {{740, 450}});
    EXPECT_EQ(highlighted(), std::set<int>{2});
}

TEST_F(OverlayFollowsDrag, AMonitorChangedDuringADragReLaysTheOverlayAndTheDropPlacesByIt) {
    startControlDrag();
    dragTo({500, 400});
    ASSERT_EQ(shownSections("Thirds"), thirdsOn(leftScreen));
    // The primary shrinks under the drag (a monitor set anew, a mode changed).
    constexpr Frame smaller{0, 0, 1000, 700};
    desktop.setScreens(
        {SimDesktop::makeScreen("left", smaller), SimDesktop::makeScreen("right", rightScreen)});
    EXPECT_EQ(shownSections("Thirds"), thirdsOn(smaller));
    EXPECT_EQ(layoutWindow("Thirds").window().frame(), smaller);
    // The pointer at x 500 is over the middle column of the new geometry, drawn brighter.
    ASSERT_NE(engine->tracker().hoveredSectionWindow(), nullptr);
    EXPECT_EQ(engine->tracker().hoveredSectionWindow()->sectionNumber(), 2);
    EXPECT_EQ(engine->tracker().hoveredSectionWindow()->overlayFrame(), column(smaller, 0.35, 0.3));
    dropAndExpectSnapTo(WindowRect{350, 0, 300, 700});
}

TEST_F(OverlayFollowsDrag, AMonitorChangeWithoutAnOverlayShowsNothing) {
    desktop.dragWindow(window, {300, 790}, {{500, 700}});
    desktop.setScreens({SimDesktop::makeScreen("left", {0, 0, 1000, 700})});
    EXPECT_EQ(visibleOverlayWindows(), 0u);
    EXPECT_FALSE(flags.isOverlayShown);
    desktop.releaseButton();
    EXPECT_TRUE(desktop.setFrameRequests().empty());
}

}  // namespace
}  // namespace zelvaro
