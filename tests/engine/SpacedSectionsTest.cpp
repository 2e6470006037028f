// Space between sections: the overlay shows each section with its share of the space left
// around it, a drop places the window on exactly that frame, a pointer in the space is over
// no section, and the editor still shows the sections whole.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "OverlayDragFixture.h"
#include "engine/DragTracker.h"

namespace zelvaro {
namespace {

// "Halves" on the 1440 x 900 primary with 20 px of space: 20 at the screen's edges, 10 on
// each side of the middle.
constexpr Frame spacedLeftHalf{20, 20, 690, 860};
constexpr Frame spacedRightHalf{730, 20, 690, 860};

class SpacedSections : public OverlayDragFixture {
  protected:
    SpacedSections() {
        selection->makeCurrent("Halves");
        settings.setSectionSpacing(20);
    }
    void startControlDrag() {
        desktop.dragWindow(window, {300, 790}, {{500, 700}});
        desktop.pressModifier(modifierControl);
        ASSERT_TRUE(flags.isOverlayShown);
    }
    void endDrag() {
        desktop.releaseButton();
        desktop.releaseModifier(modifierControl);
        desktop.advanceTime(0.5);
    }
    std::optional<int> hoveredAt(Point pointer) {
        desktop.dragWindow(window, desktop.mouseLocation(), {pointer});
        const SectionOverlay* hovered = engine->tracker().hoveredSectionWindow().get();
        return hovered ? std::optional<int>(hovered->sectionNumber()) : std::nullopt;
    }
};

TEST_F(SpacedSections, TheOverlayShowsTheGapsAndTheDropFillsTheShownFrame) {
    startControlDrag();
    EXPECT_EQ(shownSections("Halves"), (std::vector<Frame>{spacedLeftHalf, spacedRightHalf}));
    ASSERT_EQ(hoveredAt({1000, 450}), 2);
    desktop.releaseButton();
    ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
    // The window's y runs down from the primary's top: 900 - (20 + 860).
    EXPECT_EQ(desktop.setFrameRequests().front().position, (Point{730, 20}));
    EXPECT_EQ(desktop.setFrameRequests().front().size, (Size{690, 860}));
}

TEST_F(SpacedSections, APointerInTheSpaceIsOverNoSection) {
    struct Step {
        Point pointer;
        std::optional<int> hovered;
    };
    // Centres first (the default): a centre box never reaches into the space.
    const std::vector<Step> steps = {
        {{365, 450}, 1},             // the left half's centre
        {{715, 450}, std::nullopt},  // between the halves
        {{725, 450}, std::nullopt},
        {{735, 450}, 2},
        {{1075, 450}, 2},             // the right half's centre
        {{1430, 450}, std::nullopt},  // along the screen's right edge
        {{1000, 10}, std::nullopt},   // along its bottom
    };
    startControlDrag();
    for (const Step& step : steps) {
        EXPECT_EQ(hoveredAt(step.pointer), step.hovered)
            << "pointer " << step.pointer.x << "," << step.pointer.y;
    }
    // Let go in the space, nothing is placed.
    desktop.releaseButton();
    EXPECT_TRUE(desktop.setFrameRequests().empty());
}

TEST_F(SpacedSections, TheEditorShowsTheSectionsWhole) {
    startControlDrag();
    endDrag();
    selection->openEditor();
    std::vector<Frame> editor;
    for (const auto& section : layoutWindow("Halves").sectionWindows()) {
        editor.push_back(section->editorWindow().frame());
    }
    EXPECT_EQ(editor,
              (std::vector<Frame>{column(leftScreen, 0, 0.5), column(leftScreen, 0.5, 0.5)}));
    // Saving measures the editor's windows: the stored sections keep no trace of the space.
    layoutWindow("Halves").saveEdits();
    EXPECT_EQ(layouts->layouts().at("Halves")->sectionConfigs.front(),
              (SectionConfig{0.5, 1, 0, 0}));
}

TEST_F(SpacedSections, AnotherSpaceIsShownAtTheNextDrag) {
    startControlDrag();
    endDrag();
    settings.setSectionSpacing(0);
    startControlDrag();
    EXPECT_EQ(shownSections("Halves"),
              (std::vector<Frame>{column(leftScreen, 0, 0.5), column(leftScreen, 0.5, 0.5)}));
}

}  // namespace
}  // namespace zelvaro
