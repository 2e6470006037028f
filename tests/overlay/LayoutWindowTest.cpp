/*
 * Tests how a LayoutWindow places, shows, edits, prepares and closes its windows, against a
 * simulated desktop and windowing system. The fixture sets up two screens with the pointer on the
 * right one; a test makes a layout, calls it, then reads frames, visibility and the call log back
 * from the simulated windows. The pointer's position picks the screen, so a pointer move must come
 * before the call it is meant for. Windows are made at first need, so a test that reads the log
 * has to allow for the calls of their making.
 */
#include <gtest/gtest.h>

#include <functional>

#include <cstddef>

#include <optional>
#include <vector>

#include "model/SectionGeometry.h"
#include "overlay/LayoutWindow.h"
#include "support/SimDesktop.h"
#include "support/SimOverlayViews.h"
#include "support/SimWindowing.h"

namespace zelvaro {
namespace {

using Operation = SimWindow::Operation;

// Each screen has a full frame and a visible frame that is shorter at the top, by 25 here and 30
// on the right screen. The difference lets a test tell which of the two a window was placed on.
// Both screens end at y 900, but this one starts at 0 and the right one at -180.
const Screen leftScreen = SimDesktop::makeScreen("left", {0, 0, 1440, 900}, Frame{0, 0, 1440, 875});
const Screen rightScreen =
    SimDesktop::makeScreen("right", {1440, -180, 1920, 1080}, Frame{1440, -180, 1920, 1050});
// The first two points lie inside one screen each; the third is outside both, for the cases where
// no screen is found.
constexpr Point onLeft{700, 400};
constexpr Point onRight{2000, 100};
constexpr Point offScreen{-500, -500};

// The values are width, height, x and y as fractions of the screen's work area, with y counted
// from the bottom. These three fill a screen without overlap: the left half, the upper right
// quarter and the lower right quarter.
const std::vector<SectionConfig> threeSections{
    {0.5, 1.0, 0.0, 0.0}, {0.5, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.0}};

class LayoutWindowTest : public ::testing::Test {
  protected:
    // Tests that never move the pointer rely on this start: their expected frames are those of the
    // right screen.
    LayoutWindowTest() {
        desktop.setScreens({leftScreen, rightScreen});
        desktop.movePointer(onRight);
    }

    std::unique_ptr<LayoutWindow> make(const std::vector<SectionConfig>& sections) {
        return std::make_unique<LayoutWindow>("Work", sections, windowing, views, desktop, desktop);
    }

    static SimWindow& sim(PlatformWindow& window) { return SimWindowing::sim(window); }
    // The index is the position in the list, not the section's number. The two part ways once a
    // section is deleted, and at() throws when the index is past the end.
    static SimWindow& overlayOf(const LayoutWindow& layout, std::size_t i) {
        return sim(layout.sectionWindows().at(i)->window());
    }
    static SimWindow& editorOf(const LayoutWindow& layout, std::size_t i) {
        return sim(layout.sectionWindows().at(i)->editorWindow());
    }
    // Returns the ids in the order visibleWindows() gives them, so a test that expects one window
    // also proves that no other is visible.
    std::vector<int> visibleIds() const {
        std::vector<int> ids;
        for (auto* window : windowing.visibleWindows()) ids.push_back(window->id());
        return ids;
    }

    // The desktop must stay declared before the windowing, which is built from it: members are
    // initialised in the order of their declaration.
    SimDesktop desktop;
    SimWindowing windowing{desktop, desktop};
    SimOverlayViews views;
};

// Runs with no section, one and three. Numbers start at 1, and numberI() is one above the count: 1
// for an empty layout, 4 for three sections.
TEST_F(LayoutWindowTest, numbersSectionsInListOrderAndLeavesEverythingHidden) {
    for (std::size_t count : {0u, 1u, 3u}) {
        SCOPED_TRACE(count);
        std::vector<SectionConfig> sections(
            threeSections.begin(), threeSections.begin() + static_cast<std::ptrdiff_t>(count));
        auto layout = make(sections);

        EXPECT_EQ(layout->numberI(), static_cast<int>(count) + 1);
        ASSERT_EQ(layout->sectionWindows().size(), count);
        ASSERT_EQ(layout->sectionConfigs().size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto& section = *layout->sectionWindows()[i];
            EXPECT_EQ(section.number(), static_cast<int>(i) + 1);
            EXPECT_EQ(section.sectionNumber(), section.number());
            EXPECT_EQ(section.sectionConfig(), sections[i]);
            // The configs are looked up by section number, so the first one is under 1, while the
            // window list is indexed from 0.
            EXPECT_EQ(layout->sectionConfigs().at(section.number()), sections[i]);
            EXPECT_EQ(&section.layoutWindow(), layout.get());
        }
        EXPECT_TRUE(windowing.visibleWindows().empty());
        EXPECT_TRUE(layout->unsavedNewSectionWindows().empty());
        EXPECT_TRUE(layout->unsavedRemovedSectionWindows().empty());
    }
}

// Checks the settings that tell the kinds of window apart: the layout window and the overlays let
// mouse events through, while the editor windows and the bar take them and can be dragged by their
// background.
TEST_F(LayoutWindowTest, windowsAreMadeWithTheirSettingsAndAttachedAboveTheLayoutWindow) {
    auto layout = make(threeSections);
    SimWindow& base = sim(layout->window());
    EXPECT_EQ(base.title(), "Zelva Layout");
    EXPECT_EQ(base.stackingLevel(), layoutWindowLevel);
    EXPECT_TRUE(base.settings().ignoresMouseEvents);
    EXPECT_TRUE(base.settings().borderless);
    // The layout window has no view of its own. The section windows are tied to it as children
    // instead, which the parent ids at the end of the loop check.
    EXPECT_EQ(base.content(), nullptr);

    SimWindow& bar = sim(layout->editorBarWindow());
    EXPECT_EQ(bar.title(), "Zelva Seciton Editor Bar");
    EXPECT_EQ(bar.frame(), (Frame{0, 0, 400, 100}));
    EXPECT_EQ(bar.stackingLevel(), editorBarLevel);
    EXPECT_FALSE(bar.settings().ignoresMouseEvents);
    EXPECT_TRUE(bar.settings().movableByBackground);
    // An ASSERT, not an EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(SimOverlayViews::viewOf(bar), nullptr);
    EXPECT_EQ(SimOverlayViews::viewOf(bar)->kind, "editorBar");

    for (std::size_t i = 0; i < threeSections.size(); ++i) {
        SCOPED_TRACE(i);
        SimWindow& overlay = overlayOf(*layout, i);
        SimWindow& editor = editorOf(*layout, i);
        EXPECT_EQ(overlay.title(), "Zelva Section");
        EXPECT_EQ(overlay.stackingLevel(), sectionOverlayLevel);
        EXPECT_TRUE(overlay.settings().ignoresMouseEvents);
        const SimOverlayViews::View* overlayView = SimOverlayViews::viewOf(overlay);
        ASSERT_NE(overlayView, nullptr);
        EXPECT_EQ(overlayView->kind, "sectionView");
        EXPECT_EQ(overlayView->number, static_cast<int>(i) + 1);
        EXPECT_EQ(editor.title(), "Zelva Editor Section");
        EXPECT_EQ(editor.stackingLevel(), sectionEditorLevel);
        EXPECT_FALSE(editor.settings().ignoresMouseEvents);
        EXPECT_FALSE(editor.settings().borderless);
        EXPECT_TRUE(editor.settings().movableByBackground);
        const SimOverlayViews::View* editorView = SimOverlayViews::viewOf(editor);
        ASSERT_NE(editorView, nullptr);
        EXPECT_EQ(editorView->kind, "editorSectionView");
        EXPECT_EQ(editorView->number, static_cast<int>(i) + 1);
        EXPECT_EQ(overlay.parentId(), base.id());
        EXPECT_EQ(editor.parentId(), base.id());
    }
}

// The layout window starts on the screen's full frame, whereas show() later puts it on the visible
// frame. The sections use the visible frame from the start: on the left screen the layout window
// is 1440 x 900, but section 1 is 720 x 875.
TEST_F(LayoutWindowTest, constructionPlacesWindowsOnTheScreenUnderThePointer) {
    struct Case {
        const char* name;
        Point pointer;
        Frame layoutFrame;
        std::optional<Screen> screen;
    };
    const Case cases[] = {
        {"left", onLeft, leftScreen.frame, leftScreen},
        {"right", onRight, rightScreen.frame, rightScreen},
        {"no screen", offScreen, fallbackScreenFrame, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moved before the layout is made and left there until window() has made the windows, so
        // the case holds whichever of the two moments reads the pointer.
        desktop.movePointer(c.pointer);
        auto layout = make(threeSections);
        EXPECT_EQ(layout->window().frame(), c.layoutFrame);
        for (std::size_t i = 0; i < threeSections.size(); ++i) {
            Frame expected = sectionFrame(threeSections[i], c.screen);
            EXPECT_EQ(overlayOf(*layout, i).frame(), expected);
            EXPECT_EQ(editorOf(*layout, i).frame(), expected);
        }
    }
}

TEST_F(LayoutWindowTest, showPlacesEverythingOnTheScreenUnderThePointerEachTime) {
    auto layout = make(threeSections);
    struct Step {
        Point pointer;
        const Screen& screen;
    };
    // Coming back to the right screen proves that the place is worked out on each call, not just
    // at the first show or the first change of screen.
    const Step steps[] = {{onRight, rightScreen}, {onLeft, leftScreen}, {onRight, rightScreen}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.screen.id);
        desktop.movePointer(step.pointer);
        layout->show();
        EXPECT_EQ(layout->window().frame(), step.screen.visibleFrame);
        EXPECT_TRUE(layout->window().isVisible());
        EXPECT_FALSE(layout->editorBarWindow().isVisible());
        for (std::size_t i = 0; i < threeSections.size(); ++i) {
            Frame expected = sectionFrame(threeSections[i], step.screen);
            EXPECT_EQ(overlayOf(*layout, i).frame(), expected);
            EXPECT_EQ(editorOf(*layout, i).frame(), expected);
            EXPECT_TRUE(overlayOf(*layout, i).isVisible());
            EXPECT_FALSE(editorOf(*layout, i).isVisible());
        }
    }
    EXPECT_FALSE(layout->editorBarWindow().isVisible());
}

// Compares the whole log, so an added, missing or reordered call fails: three calls for the layout
// window and the bar, then four for each section, eleven in all.
TEST_F(LayoutWindowTest, showOrdersTheLayoutWindowFirstThenEachSectionInListOrder) {
    auto layout = make({threeSections[0], threeSections[1]});
    layout->window();  // made at first need: the calls of their making are not the show's
    windowing.clearLog();
    layout->show();

    int base = sim(layout->window()).id();
    int bar = sim(layout->editorBarWindow()).id();
    std::vector<std::pair<int, Operation>> expected{
        {base, Operation::show}, {bar, Operation::hide}, {base, Operation::setFrame}};
    for (std::size_t i = 0; i < 2; ++i) {
        int overlay = overlayOf(*layout, i).id();
        int editor = editorOf(*layout, i).id();
        // The editor window is hidden before its overlay is shown, and the overlay has its new
        // frame before it appears, so it is not seen at its old place first.
        expected.insert(expected.end(), {{editor, Operation::hide},
                                         {overlay, Operation::setFrame},
                                         {editor, Operation::setFrame},
                                         {overlay, Operation::show}});
    }
    std::vector<std::pair<int, Operation>> actual;
    // Only the window and the operation are compared; the frames are left to the other tests.
    for (const auto& call : windowing.log()) actual.emplace_back(call.window, call.operation);
    EXPECT_EQ(actual, expected);
}

TEST_F(LayoutWindowTest, showWithNoScreenUnderThePointerLeavesTheLayoutWindowWhereItIs) {
    auto layout = make(threeSections);
    // This call also makes the windows, while the pointer is still on the right screen. It has to
    // come before the pointer moves off, or the layout window would have no screen to start from.
    Frame before = layout->window().frame();
    desktop.movePointer(offScreen);
    layout->show();
    EXPECT_EQ(layout->window().frame(), before);
    for (std::size_t i = 0; i < threeSections.size(); ++i) {
        // Unlike the layout window, the overlays do move: with no screen, each section takes the
        // whole fallback frame, whatever its fractions.
        EXPECT_EQ(overlayOf(*layout, i).frame(), fallbackScreenFrame);
        EXPECT_TRUE(overlayOf(*layout, i).isVisible());
    }
}

// Goes straight from editing to showing, with no stopEditing() between, so show() itself must hide
// the bar and the editor windows.
TEST_F(LayoutWindowTest, showWhileEditingTurnsTheEditorIntoTheOverlay) {
    auto layout = make(threeSections);
    layout->startEditing();
    ASSERT_TRUE(layout->editorBarWindow().isVisible());

    layout->show();
    EXPECT_FALSE(layout->editorBarWindow().isVisible());
    EXPECT_TRUE(layout->window().isVisible());
    for (std::size_t i = 0; i < threeSections.size(); ++i) {
        EXPECT_FALSE(editorOf(*layout, i).isVisible());
        EXPECT_TRUE(overlayOf(*layout, i).isVisible());
    }
}

TEST_F(LayoutWindowTest, hideOrdersOutEveryWindowAndIsHarmlessWhenHidden) {
    auto layout = make(threeSections);
    // Nothing has been shown at this point, so this hide() has no visible window to act on.
    layout->hide();
    EXPECT_TRUE(windowing.visibleWindows().empty());

    layout->startEditing();
    layout->show();
    layout->hide();
    EXPECT_TRUE(windowing.visibleWindows().empty());
    // Hiding drops no sections and leaves the numbering alone.
    EXPECT_EQ(layout->sectionWindows().size(), 3u);
    EXPECT_EQ(layout->numberI(), 4);
}

TEST_F(LayoutWindowTest, hideSectionWindowsOrdersOutOnlyTheOverlayWindows) {
    auto layout = make(threeSections);
    layout->show();
    // The bar and the editor windows were already hidden by show(), so the layout window is the
    // only one left visible.
    layout->hideSectionWindows();
    EXPECT_EQ(visibleIds(), std::vector<int>{sim(layout->window()).id()});
}

TEST_F(LayoutWindowTest, startEditingShowsTheEditorAtTheCommittedGeometry) {
    auto layout = make(threeSections);
    layout->startEditing();
    // The user drags section 2 elsewhere, then the editor closes without saving.
    editorOf(*layout, 1).dragTo({1500, 0, 300, 200});
    // Stopping does not commit the drag. The next startEditing() on a screen therefore places
    // section 2 from its config, at {720, 437.5, 720, 437.5} on the left screen, and the dragged
    // frame is gone.
    layout->stopEditing();
    EXPECT_TRUE(windowing.visibleWindows().empty());

    desktop.movePointer(onLeft);
    layout->startEditing();
    EXPECT_TRUE(layout->editorBarWindow().isVisible());
    EXPECT_EQ(layout->window().frame(), leftScreen.visibleFrame);
    for (std::size_t i = 0; i < threeSections.size(); ++i) {
        SCOPED_TRACE(i);
        Frame committed = sectionFrame(threeSections[i], leftScreen);
        EXPECT_EQ(editorOf(*layout, i).frame(), committed);
        // The overlays are placed along with the editor windows although they stay hidden here.
        EXPECT_EQ(overlayOf(*layout, i).frame(), committed);
        EXPECT_TRUE(editorOf(*layout, i).isVisible());
        EXPECT_EQ(editorOf(*layout, i).stackingLevel(), sectionEditorLevel);
        EXPECT_FALSE(overlayOf(*layout, i).isVisible());
    }
    SimWindow& bar = sim(layout->editorBarWindow());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.stackingLevel(), editorBarLevel);
    const Frame& area = leftScreen.visibleFrame;
    // The bar is centred in the visible frame, not the full one: (1440 - 400) / 2 = 520 and (875 -
    // 100) / 2 = 387.5.
    EXPECT_EQ(bar.frame(),
              (Frame{area.x + (area.width - 400) / 2, area.y + (area.height - 100) / 2, 400, 100}));
    auto calls = windowing.callsTo(bar);
    // Stops the test when there are fewer than three calls, since the unsigned subtractions below
    // would wrap round. The last three are read because the log also holds the bar's earlier
    // calls, from the first editing session.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3].operation, Operation::show);
    EXPECT_EQ(calls[calls.size() - 2].operation, Operation::setStackingLevel);
    EXPECT_EQ(calls[calls.size() - 1].operation, Operation::center);
    // The keyboard is the selection's to give.
    EXPECT_FALSE(bar.hasFocus());
    layout->takeKeyboard();
    EXPECT_TRUE(bar.hasFocus());
    EXPECT_EQ(bar.focusEntry(), FocusEntry::first);
}

// Without a screen startEditing() leaves the frames alone, so the dragged frame survives here,
// while in the test above it was replaced. Section 2 keeps the place it got on the right screen.
TEST_F(LayoutWindowTest, startEditingWithNoScreenUnderThePointerKeepsTheEditorWhereItWas) {
    auto layout = make(threeSections);
    layout->startEditing();
    editorOf(*layout, 0).dragTo({1500, 0, 300, 200});
    layout->stopEditing();
    // Read before the pointer leaves the screens, as the frame that the second startEditing() must
    // keep.
    Frame layoutFrame = layout->window().frame();

    desktop.movePointer(offScreen);
    layout->startEditing();
    EXPECT_EQ(editorOf(*layout, 0).frame(), (Frame{1500, 0, 300, 200}));
    EXPECT_EQ(editorOf(*layout, 1).frame(), sectionFrame(threeSections[1], rightScreen));
    EXPECT_EQ(layout->window().frame(), layoutFrame);
    EXPECT_TRUE(editorOf(*layout, 0).isVisible());
    EXPECT_FALSE(overlayOf(*layout, 0).isVisible());
}

// With no sections the layout window is still shown, and the section loops have nothing to do.
TEST_F(LayoutWindowTest, aLayoutWithoutSectionsShowsOnlyItsEmptyLayoutWindow) {
    auto layout = make({});
    layout->show();
    EXPECT_EQ(visibleIds(), std::vector<int>{sim(layout->window()).id()});
    EXPECT_TRUE(layout->sectionOverlays().empty());
    layout->hide();
    EXPECT_TRUE(windowing.visibleWindows().empty());
}

// Each case makes a fresh layout and calls one method on it first. Even sectionOverlays(), which
// looks like a plain read, makes the windows.
TEST_F(LayoutWindowTest, windowsAreMadeOnlyWhenFirstNeeded) {
    // Hiding, stopping the editor and renaming need no window; showing and the editor do.
    struct Case {
        const char* name;
        std::function<void(LayoutWindow&)> first;
        bool makesWindows;
    };
    const Case cases[] = {
        {"hide", [](LayoutWindow& l) { l.hide(); }, false},
        {"hideSectionWindows", [](LayoutWindow& l) { l.hideSectionWindows(); }, false},
        {"stopEditing", [](LayoutWindow& l) { l.stopEditing(); }, false},
        {"setName", [](LayoutWindow& l) { l.setName("Other"); }, false},
        {"show", [](LayoutWindow& l) { l.show(); }, true},
        {"startEditing", [](LayoutWindow& l) { l.startEditing(); }, true},
        {"sectionOverlays", [](LayoutWindow& l) { l.sectionOverlays(); }, true},
        {"prepare", [](LayoutWindow& l) { l.prepare(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own windowing, so the count starts at zero and holds just the windows
        // of this layout.
        SimWindowing own(desktop, desktop);
        LayoutWindow layout("Work", threeSections, own, views, desktop, desktop);
        EXPECT_TRUE(own.windows().empty());
        c.first(layout);
        EXPECT_EQ(layout.hasWindows(), c.makesWindows);
        // Eight windows for three sections: the layout window, the bar, and an overlay and an
        // editor window for each section. They are made all together, not one by one.
        EXPECT_EQ(own.windows().size(), c.makesWindows ? 2u + 2u * threeSections.size() : 0u);
        // The configs can be read whether or not the windows exist.
        EXPECT_EQ(layout.sectionConfigs().size(), threeSections.size());
    }

    // A layout closed before it was ever shown makes its windows closed if asked for them.
    SimWindowing own(desktop, desktop);
    LayoutWindow closed("Work", threeSections, own, views, desktop, desktop);
    // There is no window to close yet, so the layout has to remember the call: the show() below
    // makes all eight windows, each of them closed and none visible.
    closed.closeWindows();
    EXPECT_TRUE(own.windows().empty());
    closed.show();
    ASSERT_EQ(own.windows().size(), 2u + 2u * threeSections.size());
    for (auto* window : own.windows()) EXPECT_TRUE(window->isClosed()) << window->title();
    EXPECT_TRUE(own.visibleWindows().empty());
}

TEST_F(LayoutWindowTest, prepareReadiesEachHiddenOverlayWindowAndShowsNothing) {
    auto layout = make(threeSections);
    // Reads the log afresh on each call and keeps its order, so the comparison below also checks
    // that the overlays are readied in list order.
    const auto prepared = [&] {
        std::vector<int> ids;
        for (const auto& call : windowing.log()) {
            if (call.operation == Operation::prepare) ids.push_back(call.window);
        }
        return ids;
    };
    layout->prepare();
    std::vector<int> overlays;
    for (std::size_t i = 0; i < threeSections.size(); ++i)
        overlays.push_back(overlayOf(*layout, i).id());
    // Only the overlay windows: the editor windows and the bar wait for the editor.
    EXPECT_EQ(prepared(), overlays);
    EXPECT_TRUE(windowing.visibleWindows().empty());
    // Placed on each screen in turn, after being made ready, and left on the pointer's.
    std::vector<Frame> placed;
    bool readied = false;
    for (const auto& call : windowing.log()) {
        // Follows section 2 alone. The flag leaves out frames set before the window was readied,
        // such as those from its making.
        if (call.window != overlays[1]) continue;
        if (call.operation == Operation::prepare) readied = true;
        if (readied && call.operation == Operation::setFrame) placed.push_back(call.frame);
    }
    const SectionConfig& second = threeSections[1];
    // The left screen gives {720, 437.5, 720, 437.5} and the right one {2400, 345, 960, 525}. The
    // right one comes twice: once as its turn among the screens, once as the return to the
    // pointer's screen.
    EXPECT_EQ(placed, (std::vector<Frame>{sectionFrame(second, leftScreen),
                                          sectionFrame(second, rightScreen),
                                          sectionFrame(second, rightScreen)}));

    // While editing nothing is readied or moved: the editor windows hold unsaved frames.
    layout->startEditing();
    const Frame edited{10, 20, 300, 200};
    editorOf(*layout, 0).dragTo(edited);
    windowing.clearLog();
    layout->prepare();
    EXPECT_TRUE(prepared().empty());
    EXPECT_EQ(editorOf(*layout, 0).frame(), edited);
    // Ends the editing, so that the checks below are not passed merely because a layout being
    // edited is never readied.
    layout->cancelEdits();

    // A shown section is ready already; a closed layout makes nothing ready.
    layout->show();
    windowing.clearLog();
    layout->prepare();
    EXPECT_TRUE(prepared().empty());
    layout->hide();
    layout->closeWindows();
    // The log was last cleared before the previous prepare(), so the check below covers everything
    // since then, the show and close included.
    layout->prepare();
    EXPECT_TRUE(prepared().empty());
}

TEST_F(LayoutWindowTest, sectionsLargerThanTheScreensAreShownCutToThem) {
    // Both screens together: x from 0 to 3360, y from -180 to 900.
    const Frame desktopBounds{0, -180, 3360, 1080};
    const std::vector<SectionConfig> oversized{
        {22, 36, 0, 0},                  // 2200% by 3600%: gigabytes of pictures uncut
        {1e308, 1e308, 0, 0},            // infinite once multiplied by the screen's size
        {1e308, 1e308, -1e308, -1e308},  // an infinite origin and size: NaN edges
        {-5, -5, 0.5, 0.5},              // no size at all
        {0.5, 0.5, 0.25, 0.25},          // an ordinary one, left as it is
    };
    auto layout = make(oversized);
    desktop.movePointer(onLeft);
    // Three paths that set frames, each of which must cut them. The log is not cleared between
    // them, so the loop below checks the frames from all three and from the making of the windows.
    layout->prepare();
    layout->show();
    layout->startEditing();
    for (const auto& call : windowing.log()) {
        // One without a size draws nothing, wherever it is said to be.
        if (call.operation != Operation::setFrame || call.frame.width < 0) continue;
        SCOPED_TRACE(testing::Message()
                     << "window " << call.window << ": " << call.frame.x << " " << call.frame.y
                     << " " << call.frame.width << " " << call.frame.height);
        // These comparisons also catch NaN: a frame with a NaN edge fails them, since no ordering
        // holds for it.
        EXPECT_GE(call.frame.x, desktopBounds.minX());
        EXPECT_GE(call.frame.y, desktopBounds.minY());
        EXPECT_LE(call.frame.maxX(), desktopBounds.maxX());
        EXPECT_LE(call.frame.maxY(), desktopBounds.maxY());
        EXPECT_GE(call.frame.height, 0);
    }
    // Uncut, this would be 22 x 1440 = 31680 wide and 36 x 875 = 31500 high. It is cut to the
    // bounds of both screens together, so it runs on across the right screen to x 3360 and up to y
    // 900, past the left screen's visible top at 875.
    EXPECT_EQ(overlayOf(*layout, 0).frame(), (Frame{0, 0, 3360, 900}));
    EXPECT_EQ(overlayOf(*layout, 1).frame(), (Frame{0, 0, 3360, 900}));
    // An origin of minus infinity plus an infinite width has no defined right edge, so the section
    // ends up with no width instead of filling the desktop.
    EXPECT_EQ(overlayOf(*layout, 2).frame().width, 0);
    // A negative size passes through uncut, as sectionFrame() gives it.
    EXPECT_EQ(overlayOf(*layout, 3).frame(), sectionFrame(oversized[3], leftScreen));
    EXPECT_EQ(editorOf(*layout, 4).frame(), sectionFrame(oversized[4], leftScreen));
    // What is stored stays as it was.
    for (std::size_t i = 0; i < oversized.size(); ++i) {
        // The cut applies to window frames alone; the stored fractions keep their values, however
        // large.
        EXPECT_EQ(layout->sectionWindows()[i]->sectionConfig(), oversized[i]);
    }
}

TEST_F(LayoutWindowTest, closeWindowsClosesEveryWindowForGood) {
    auto layout = make(threeSections);
    layout->show();
    layout->closeWindows();
    // Closed windows stay in the windowing's list, which is how they can still be examined here.
    ASSERT_EQ(windowing.windows().size(), 2u + 2u * threeSections.size());
    for (auto* window : windowing.windows()) {
        SCOPED_TRACE(window->title());
        EXPECT_TRUE(window->isClosed());
        EXPECT_FALSE(window->isVisible());
    }
    // Closing is final: a later show() brings nothing back.
    layout->show();
    EXPECT_TRUE(windowing.visibleWindows().empty());
}

// What the engine reads of a shown section: its overlay window's frame, on whichever screen
// the layout is shown.
TEST_F(LayoutWindowTest, theOverlayFrameIsTheShownSectionWindowsFrame) {
    for (const Screen& screen : {leftScreen, rightScreen}) {
        SCOPED_TRACE(screen.id);
        // Each screen gets its own layout, made after the pointer has moved.
        desktop.movePointer(screen.frame == leftScreen.frame ? onLeft : onRight);
        auto layout = make(threeSections);
        layout->show();
        for (std::size_t i = 0; i < threeSections.size(); ++i) {
            const SectionWindow& section = *layout->sectionWindows()[i];
            EXPECT_EQ(section.overlayFrame(), overlayOf(*layout, i).frame());
            EXPECT_EQ(section.overlayFrame(), sectionFrame(threeSections[i], screen));
        }
    }
    // The second section (0.5, 0.5, 0.5, 0.5) in the right screen's work area, 1920 x 1050
    // from its bottom: the panel's 30 px at its top are left out.
    auto layout = make(threeSections);
    layout->show();
    // The pointer is still on the right screen from the loop's last round. x is 1440 + 0.5 x 1920
    // = 2400 and y is -180 + 0.5 x 1050 = 345. Taken from the full height of 1080, y would be 360
    // and the height 540.
    EXPECT_EQ(layout->sectionWindows()[1]->overlayFrame(), (Frame{2400, 345, 960, 525}));
}

TEST_F(LayoutWindowTest, deleteButtonTakesTheSectionOutOfTheLayout) {
    auto layout = make(threeSections);
    layout->startEditing();
    // Both references are taken before the delete, because index 1 means section 3 afterwards.
    // They stay usable since the removed section is kept in the unsaved removed list.
    SimWindow& overlay = overlayOf(*layout, 1);
    SimWindow& editor = editorOf(*layout, 1);
    SimOverlayViews::pressDelete(editor);

    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(overlay.isVisible());
    std::vector<int> numbers;
    for (const auto& section : layout->sectionOverlays())
        numbers.push_back(section->sectionNumber());
    // The remaining sections keep their numbers: section 3 does not become 2, and numberI() stays
    // at 4.
    EXPECT_EQ(numbers, (std::vector<int>{1, 3}));
    EXPECT_EQ(layout->sectionConfigs().count(2), 0u);
    ASSERT_EQ(layout->unsavedRemovedSectionWindows().size(), 1u);
    EXPECT_EQ(layout->unsavedRemovedSectionWindows()[0]->number(), 2);
    EXPECT_EQ(layout->numberI(), 4);

    // Showing again must not bring the removed section back, even though its windows still exist.
    layout->show();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_TRUE(overlayOf(*layout, 1).isVisible());  // section 3, now second
}

TEST_F(LayoutWindowTest, factoryMakesLayoutWindowsOnTheGivenServices) {
    // The factory is given the services once; each call then needs just a name and the sections.
    auto factory = LayoutWindow::factory(windowing, views, desktop, desktop);
    auto overlay = factory("Coding", {threeSections[0]});
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->name(), "Coding");
    ASSERT_EQ(overlay->sectionOverlays().size(), 1u);
    overlay->show();
    // The pointer is where the fixture put it, so section 1 is the left half of the right screen's
    // work area: {1440, -180, 960, 1050}.
    EXPECT_EQ(overlay->sectionOverlays()[0]->overlayFrame(),
              sectionFrame(threeSections[0], rightScreen));
    overlay->setName("Writing");
    EXPECT_EQ(overlay->name(), "Writing");
}

}  // namespace
}  // namespace zelvaro
