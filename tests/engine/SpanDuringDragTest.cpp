// The span key during a drag, with the real layout windows: which sections are drawn
// brighter after each event, and what the window fills at the drop. A table of event orders
// on "Thirds" (three columns with gaps between them) on the left monitor.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "OverlayDragFixture.h"

namespace zelvaro {
namespace {

enum class Event {
    pressControl,
    releaseControl,
    pressShift,
    releaseShift,
    pressAlt,
    toFirst,
    toSecond,
    toThird,
    toGap,           // between the first and second columns
    toRightMonitor,  // over its middle column, were the overlay shown there
    drop,
};

struct SpanCase {
    std::string name;
    friend void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Event> events;
    // After each event, the numbers of the sections drawn brighter ("-" for none), by spaces.
    std::string highlightedAfterEach;
    std::optional<WindowRect> snappedTo;
    std::string spanModifierKey = "Shift";
};

// The columns of "Thirds" on the left monitor: 0-432, 504-936 and 1008-1440, full height.
constexpr WindowRect firstTwoColumns{0, 0, 936, 900};
constexpr WindowRect lastTwoColumns{504, 0, 936, 900};
constexpr WindowRect allColumns{0, 0, 1440, 900};
constexpr WindowRect firstColumn{0, 0, 432, 900};
constexpr WindowRect secondColumn{504, 0, 432, 900};
constexpr WindowRect rightMonitorMiddleColumn{2112, 0, 576, 1080};

class SpanDuringDrag : public OverlayDragFixture, public testing::WithParamInterface<SpanCase> {
  protected:
    void run(Event event) {
        const auto drag = [&](Point to) {
            const bool dragging = (desktop.pressedMouseButtons() & primaryMouseButton) != 0;
            desktop.dragWindow(window, dragging ? desktop.mouseLocation() : Point{300, 790}, {to});
        };
        switch (event) {
            case Event::pressControl:
                desktop.pressModifier(modifierControl);
                break;
            case Event::releaseControl:
                desktop.releaseModifier(modifierControl);
                break;
            case Event::pressShift:
                desktop.pressModifier(modifierShift);
                break;
            case Event::releaseShift:
                desktop.releaseModifier(modifierShift);
                break;
            case Event::pressAlt:
                desktop.pressModifier(modifierAlt);
                break;
            case Event::toFirst:
                drag({200, 300});
                break;
            case Event::toSecond:
                drag({700, 300});
                break;
            case Event::toThird:
                drag({1200, 300});
                break;
            case Event::toGap:
                drag({468, 300});
                break;
            case Event::toRightMonitor:
                drag({2400, 360});
                break;
            case Event::drop:
                desktop.releaseButton();
                desktop.flush();
                break;
        }
    }
    std::string highlighted() {
        std::string numbers;
        for (const auto& section : layoutWindow("Thirds").sectionWindows()) {
            if (!section->isHighlighted()) continue;
            numbers += std::to_string(section->number());
        }
        return numbers.empty() ? "-" : numbers;
    }
};

TEST_P(SpanDuringDrag, DrawsAndFillsTheSpan) {
    const SpanCase& c = GetParam();
    settings.setSpanModifierKey(c.spanModifierKey);
    std::string after;
    for (Event event : c.events) {
        run(event);
        if (!after.empty()) after += ' ';
        after += highlighted();
    }
    EXPECT_EQ(after, c.highlightedAfterEach);
    if (c.snappedTo) {
        ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
        // Columns at 0.35 of the width fall a hair off whole pixels.
        const auto& request = desktop.setFrameRequests().front();
        ASSERT_TRUE(request.position);
        EXPECT_NEAR(request.position->x, c.snappedTo->x, 1e-6);
        EXPECT_NEAR(request.position->y, c.snappedTo->y, 1e-6);
        EXPECT_NEAR(request.size.width, c.snappedTo->width, 1e-6);
        EXPECT_NEAR(request.size.height, c.snappedTo->height, 1e-6);
    } else {
        EXPECT_TRUE(desktop.setFrameRequests().empty());
    }
}

using enum Event;

INSTANTIATE_TEST_SUITE_P(
    DragTracker, SpanDuringDrag,
    testing::Values(
        SpanCase{"ShiftSpansOnwardFromWhereItWentDown",
                 {toFirst, pressControl, toFirst, pressShift, toSecond, toThird, drop},
                 "- - 1 1 12 123 -",
                 allColumns},
        // The key down with no move since the overlay showed: the pointer's section anchors.
        SpanCase{"ShiftRightAfterControlSpansBackwards",
                 {toThird, pressControl, pressShift, toSecond, drop},
                 "- - 3 23 -",
                 lastTwoColumns},
        SpanCase{"ShiftHeldBeforeControl",
                 {pressShift, toSecond, pressControl, toThird, drop},
                 "- - 2 23 -",
                 lastTwoColumns},
        SpanCase{"BackOverTheAnchorSpansItAlone",
                 {toFirst, pressControl, pressShift, toThird, toFirst, drop},
                 "- - 1 123 1 -",
                 firstColumn},
        SpanCase{"ShiftReleasedGoesBackToSingleSections",
                 {toFirst, pressControl, pressShift, toSecond, releaseShift, drop},
                 "- - 1 12 2 -",
                 secondColumn},
        SpanCase{"ShiftOverNoSectionStartsAtTheFirstHovered",
                 {toGap, pressControl, toGap, pressShift, toSecond, toThird, drop},
                 "- - - - 2 23 -",
                 lastTwoColumns},
        SpanCase{"OverAGapTheSpanStays",
                 {toFirst, pressControl, pressShift, toSecond, toGap, drop},
                 "- - 1 12 12 -",
                 firstTwoColumns},
        SpanCase{"OnAnotherMonitorTheSpanKeepsItsOwn",
                 {toFirst, pressControl, pressShift, toSecond, toRightMonitor, drop},
                 "- - 1 12 12 -",
                 firstTwoColumns},
        // Let go there, the overlay follows the pointer as without the key.
        SpanCase{"ShiftReleasedOnAnotherMonitorFollowsThePointer",
                 {toFirst, pressControl, pressShift, toRightMonitor, releaseShift, drop},
                 "- - 1 1 2 -",
                 rightMonitorMiddleColumn},
        SpanCase{"ControlReleasedEndsTheSpanWithTheOverlay",
                 {toFirst, pressControl, pressShift, toSecond, releaseControl, drop},
                 "- - 1 12 - -",
                 std::nullopt},
        SpanCase{"ShiftAloneShowsNothing",
                 {toFirst, pressShift, toSecond, toThird, drop},
                 "- - - - -",
                 std::nullopt},
        SpanCase{"AnotherSpanKey",
                 {toFirst, pressControl, pressShift, pressAlt, toThird, drop},
                 "- - - 1 123 -",
                 allColumns,
                 "Option"},
        SpanCase{"NoSpanKey",
                 {toFirst, pressControl, pressShift, toSecond, drop},
                 "- - - 2 -",
                 secondColumn,
                 "None"},
        // The modifier key as the span key would span every drag: it spans none.
        SpanCase{"TheModifierKeyItselfSpansNothing",
                 {toFirst, pressControl, toFirst, toSecond, drop},
                 "- - 1 2 -",
                 secondColumn,
                 "Control"}));

}  // namespace
}  // namespace zelvaro
