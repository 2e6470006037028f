// The modifier shows the overlay only during a drag, and a shake compares only samples of
// one gesture: tables of event orders against the simulated desktop.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace zelvaro {
namespace {

enum class Event {
    pressKey,
    releaseKey,
    dragOverUpperRight,
    dragOverLowerLeft,
    dragOverGap,
    shake,        // a hard back-and-forth of the dragged window, 10 ms a step
    programMove,  // the window's own program moves it, no button held
    drop,
};

struct OrderCase {
    std::string name;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Event> events;
    // After each event: '+' the overlay is shown, '-' it is not.
    std::string shownAfterEach;
    std::optional<WindowRect> snappedTo;
    std::string modifierKey = "Control";
};

class ModifierDuringDrag : public EngineFixture, public testing::WithParamInterface<OrderCase> {
  protected:
    void run(Event event) {
        const bool dragging = (desktop.pressedMouseButtons() & primaryMouseButton) != 0;
        auto drag = [&](Point to) {
            desktop.advanceTime(0.01);
            if (dragging) {
                dragTo(to);
            } else {
                dragFromTitleBar({to});
            }
        };
        switch (event) {
            case Event::pressKey:
                desktop.pressModifier(modifierControl);
                break;
            case Event::releaseKey:
                desktop.releaseModifier(modifierControl);
                break;
            case Event::dragOverUpperRight:
                drag(overUpperRight);
                break;
            case Event::dragOverLowerLeft:
                drag(overLowerLeft);
                break;
            case Event::dragOverGap:
                drag(overGap);
                break;
            case Event::shake:
                if (!dragging) dragFromTitleBar({});
                for (double dx : {10.0, 10.0, -10.0}) {
                    desktop.advanceTime(0.01);
                    const Point at = desktop.mouseLocation();
                    dragTo({at.x + dx, at.y});
                }
                break;
            case Event::programMove:
                desktop.moveWindow(window, {600, 200});
                desktop.flush();
                break;
            case Event::drop:
                desktop.releaseButton();
                desktop.flush();
                // The next press comes a moment later, as a hand makes it.
                desktop.advanceTime(0.5);
                break;
        }
    }
};

TEST_P(ModifierDuringDrag, ShowsTheOverlayOnlyWhileAWindowIsDragged) {
    const OrderCase& c = GetParam();
    ASSERT_EQ(c.events.size(), c.shownAfterEach.size());
    settings.setModifierKey(c.modifierKey);
    std::string shown;
    for (Event event : c.events) {
        run(event);
        ASSERT_EQ(flags.isOverlayShown, overlay("Corners").isShown());
        shown += flags.isOverlayShown ? '+' : '-';
    }
    EXPECT_EQ(shown, c.shownAfterEach);
    if (c.snappedTo) {
        ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
        EXPECT_EQ(desktop.setFrameRequests().front().position, c.snappedTo->topLeft());
        EXPECT_EQ(desktop.setFrameRequests().front().size, c.snappedTo->size());
    } else {
        EXPECT_TRUE(desktop.setFrameRequests().empty());
    }
}

using enum Event;

INSTANTIATE_TEST_SUITE_P(
    DragTracker, ModifierDuringDrag,
    testing::Values(
        OrderCase{"KeyThenDrag", {pressKey, dragOverUpperRight, drop}, "-+-", upperRightTarget},
        OrderCase{"DragThenKey",
                  {dragOverGap, pressKey, dragOverLowerLeft, drop},
                  "-++-",
                  lowerLeftTarget},
        OrderCase{"KeyAlone", {pressKey, releaseKey, pressKey, releaseKey}, "----", {}},
        OrderCase{
            "KeyHeldWhileAProgramMovesItsWindow", {pressKey, programMove, releaseKey}, "---", {}},
        OrderCase{"KeyReleasedMidDrag",
                  {pressKey, dragOverUpperRight, releaseKey, dragOverLowerLeft, drop},
                  "-+---",
                  {}},
        OrderCase{"KeyPressedAgainMidDrag",
                  {dragOverGap, pressKey, releaseKey, pressKey, dragOverUpperRight, drop},
                  "-+-++-",
                  upperRightTarget},
        OrderCase{"ButtonReleasedBeforeTheKey",
                  {dragOverGap, pressKey, dragOverUpperRight, drop, releaseKey},
                  "-++--",
                  upperRightTarget},
        // The key held from a drag into the next one shows it at the next drag's first move.
        OrderCase{"KeyHeldIntoTheNextDrag",
                  {pressKey, dragOverGap, drop, dragOverUpperRight, drop, releaseKey},
                  "-+-+--",
                  upperRightTarget},
        // The shake shows it at its last move; a release with no move since then keeps it,
        // and the next drag's move over a gap ends it at the drop.
        OrderCase{"ShakeWithNoKey", {shake, drop, dragOverGap, drop}, "+++-", {}},
        OrderCase{"NoneIgnoresTheKey",
                  {pressKey, dragOverUpperRight, releaseKey, drop},
                  "----",
                  {},
                  "None"},
        OrderCase{"NoneStillShakes",
                  {pressKey, shake, dragOverUpperRight, drop},
                  "-++-",
                  upperRightTarget,
                  "None"}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// A shake compares only samples of one drag. Each case leaves samples behind, then a
// Control-drag goes the other way at once: it must snap, not count as a shake.
enum class Leftover {
    // A plain drag to the right, released over nothing: its release ends its gesture.
    plainDragJustBefore,
    // The program moves its window (a maximize, say) while the pointer sits to the left; the
    // drag comes a second later: the pause starts a new gesture.
    programMoveASecondBefore,
};

class ShakeGesture : public EngineFixture, public testing::WithParamInterface<Leftover> {
  protected:
    void leaveSamples(Leftover leftover) {
        switch (leftover) {
            case Leftover::plainDragJustBefore:
                dragFromTitleBar({});
                for (double x : {400.0, 500.0, 600.0}) {
                    desktop.advanceTime(0.01);
                    dragTo({x, 790});
                }
                desktop.advanceTime(0.01);
                desktop.releaseButton();
                desktop.flush();
                // Past the hold-back of toggles after a release, and within the gesture gap
                // of the last sample... of which there is none left.
                desktop.advanceTime(1.6);
                break;
            case Leftover::programMoveASecondBefore:
                desktop.movePointer({100, 790});
                for (double x : {0.0, 50.0}) {
                    desktop.advanceTime(0.01);
                    desktop.moveWindow(window, {x, 0});
                    desktop.flush();
                }
                desktop.advanceTime(1);
                break;
        }
    }
};

TEST_P(ShakeGesture, ADragIsNeverComparedWithSamplesOfAnother) {
    leaveSamples(GetParam());
    // The Control-drag: grabbed well to the right, dragged left over the lower-left section.
    desktop.pressModifier(modifierControl);
    desktop.advanceTime(0.01);
    desktop.dragWindow(window, {1100, 790}, {});
    for (Point at : {Point{1000, 700}, Point{600, 400}, Point{200, 150}, overLowerLeft}) {
        desktop.advanceTime(0.01);
        dragTo(at);
        ASSERT_TRUE(flags.isOverlayShown) << "hidden as a shake at " << at.x << "," << at.y;
    }
    desktop.releaseButton();
    desktop.flush();
    ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
    EXPECT_EQ(desktop.setFrameRequests().front().position, lowerLeftTarget.topLeft());
}

INSTANTIATE_TEST_SUITE_P(Shake, ShakeGesture,
                         testing::Values(Leftover::plainDragJustBefore,
                                         Leftover::programMoveASecondBefore),
                         [](const testing::TestParamInfo<Leftover>& info) {
                             return info.param == Leftover::plainDragJustBefore
                                        ? "PlainDragJustBefore"
                                        : "ProgramMoveASecondBefore";
                         });

// Right after a release X can still report the button held: the window manager's grab holds
// the core pointer events back while the raw release has already come. Control then is a
// shortcut all the same, and the move the snap causes is no drag.
class StaleButton : public EngineFixture {
  protected:
    // The raw release comes while the pointer still reports the button held.
    void releaseButStayReportedHeld() { engine->mouseUp(); }
};

TEST_F(StaleButton, AReleaseIsBelievedOverAButtonStillReportedHeld) {
    desktop.pressModifier(modifierControl);
    dragFromTitleBar({overUpperRight});
    releaseButStayReportedHeld();
    desktop.flush();  // the snap's own move, with the button reported held
    EXPECT_EQ(desktop.setFrameRequests().size(), 1u);
    EXPECT_FALSE(flags.isOverlayShown) << "the snap's move began no drag";
    desktop.releaseModifier(modifierControl);
    desktop.pressModifier(modifierControl);
    EXPECT_FALSE(flags.isOverlayShown) << "Control alone after the drop";
    desktop.releaseModifier(modifierControl);

    // A moment later the report is believed again: a drag begins at the next move.
    desktop.advanceTime(0.5);
    desktop.pressModifier(modifierControl);
    EXPECT_FALSE(flags.isOverlayShown);
    dragTo(overGap);
    EXPECT_TRUE(flags.isOverlayShown);
}

}  // namespace
}  // namespace zelvaro
