// The editor's rules against the simulated windows: opening and closing, pending additions,
// deletions and moves, and what Save and Cancel make of them, down to UserLayouts.json.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/SectionGeometry.h"
#include "model/UserLayouts.h"
#include "overlay/LayoutWindow.h"
#include "support/SimDesktop.h"
#include "support/SimOverlayViews.h"
#include "support/SimWindowing.h"

namespace zelvaro {
namespace {

// The last argument is the visible frame, the work area that sections are laid out in. Here it is
// 875 high against the screen's 900, and on the right screen 1050 against 1080, so a mix-up of the
// two frames shows in the numbers.
const Screen leftScreen = SimDesktop::makeScreen("left", {0, 0, 1440, 900}, Frame{0, 0, 1440, 875});
const Screen rightScreen =
    SimDesktop::makeScreen("right", {1440, -180, 1920, 1080}, Frame{1440, -180, 1920, 1050});
constexpr Point onLeft{700, 400};
constexpr Point onRight{2000, 100};
// Lies in neither screen, for the case where no screen is under the pointer.
constexpr Point offScreen{-500, -500};

// The fields are width, height, x and y, as fractions of the work area with y counted from its
// bottom; a y of 0.5 starts the upper half. These three are the sections of workFile, in its
// order, and load as numbers 1, 2 and 3.
const SectionConfig leftHalf{0.5, 1.0, 0.0, 0.0};
const SectionConfig topRight{0.5, 0.5, 0.5, 0.5};
const SectionConfig bottomRight{0.5, 0.5, 0.5, 0.0};

// Tests compare the file with this text byte for byte, so even a write that stored the same
// sections in another format would be noticed.
const char* const workFile = R"({"Work": [
  {"widthPercentage": 0.5, "heightPercentage": 1, "xPercentage": 0, "yPercentage": 0},
  {"widthPercentage": 0.5, "heightPercentage": 0.5, "xPercentage": 0.5, "yPercentage": 0.5},
  {"widthPercentage": 0.5, "heightPercentage": 0.5, "xPercentage": 0.5, "yPercentage": 0}]})";

// Frames measured and laid out again from fractions differ in the last bits.
void expectNear(const Frame& actual, const Frame& expected) {
    constexpr double tolerance = 1e-9;
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// Keeps the list's order, because the tests check order as well as membership: a restored section,
// for one, goes to the end.
std::vector<int> numbersOf(const std::vector<std::shared_ptr<SectionWindow>>& list) {
    std::vector<int> numbers;
    numbers.reserve(list.size());
    for (const auto& section : list) numbers.push_back(section->number());
    return numbers;
}

// Runs the real selection, store and layout windows over a simulated desktop and windowing, with
// the layouts file in a temporary folder. Members are public because the callbacks in one test
// reach them through a LayoutEditorTest reference, which C++ does not allow for protected members
// from a derived test class.
class LayoutEditorTest : public ::testing::Test {
  public:
    LayoutEditorTest() {
        desktop.setScreens({leftScreen, rightScreen});
        desktop.movePointer(onLeft);
        // The file has to be there before makeStore() loads it. A test that writes another file
        // must call makeStore() again to see it.
        writeFile(workFile);
        makeStore();
    }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next line reads it.
    void writeFile(const std::string& text) { std::ofstream(path()) << text; }
    std::filesystem::path path() const {
        return std::filesystem::path(folder.path().toStdString()) / "UserLayouts.json";
    }
    std::string fileText() const {
        std::ifstream in(path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The sections the file holds for a layout, in stored order.
    std::vector<SectionConfig> storedSections(const std::string& name = "Work") const {
        std::vector<SectionConfig> sections;
        // Parsed from the disk on each call, never from the store's memory. Bad JSON or a missing
        // layout throws, so a broken file cannot pass for an empty layout.
        const nlohmann::json document = nlohmann::json::parse(fileText());
        for (const auto& item : document.at(name)) {
            sections.push_back(item.get<SectionConfig>());
        }
        return sections;
    }

    // The selection as the program makes it, the store loaded a second time as at launch.
    void makeStore() {
        // The old selection and its windows must be gone before the new one is built; assigning
        // alone would have both alive for a while on the same file and windowing. References into
        // the old layout and the old `store` pointer are invalid from here.
        selection.reset();
        selection = std::make_unique<LayoutSelection>(
            folder.path().toStdString(), LayoutWindow::factory(windowing, views, desktop, desktop),
            LayoutSelection::servicesOf(desktop.platform(), settings));
        store = &selection->layouts();
        store->load();
    }

    // Looked up on each call, since choosing or creating a layout changes which one is current.
    // Keep the reference, as some tests do, to go on watching a layout after another has become
    // current.
    LayoutWindow& current() {
        return dynamic_cast<LayoutWindow&>(*store->currentLayout()->layoutWindow);
    }
    SimWindow& bar() { return SimWindowing::sim(current().editorBarWindow()); }
    // Calling these callbacks stands in for pressing the bar's buttons or keys.
    const EditorActions& barActions() { return SimOverlayViews::viewOf(bar())->actions; }
    // Finds a section by its number, not its position; the two differ after a deletion. A deleted
    // section is no longer in the list, so asking for it throws, and a test that needs its window
    // afterwards has to take the reference first.
    SectionWindow& section(int number) {
        for (const auto& s : current().sectionWindows()) {
            if (s->number() == number) return *s;
        }
        throw std::runtime_error("no section " + std::to_string(number));
    }
    SimWindow& editorOf(int number) { return SimWindowing::sim(section(number).editorWindow()); }
    SimWindow& overlayOf(int number) { return SimWindowing::sim(section(number).window()); }
    // True when the bar and the editor windows of all listed sections are visible. For a layout
    // without sections the bar alone decides.
    bool editorShown() {
        if (!bar().isVisible()) return false;
        for (const auto& s : current().sectionWindows()) {
            if (!s->editorWindow().isVisible()) return false;
        }
        return true;
    }

    // The order of the members matters: `selection` is built from references to the ones above it
    // and, being declared after them, is destroyed before them. `store` points into `selection`
    // and owns nothing.
    QTemporaryDir folder;
    SimDesktop desktop;
    SimWindowing windowing{desktop, desktop};
    SimOverlayViews views;
    AppSettings settings;
    std::unique_ptr<LayoutSelection> selection;
    UserLayouts* store = nullptr;
};

TEST_F(LayoutEditorTest, thePencilOpensTheEditorOnTheCurrentLayoutAndClosesItAgain) {
    // Set by hand so that the check below proves that opening the editor clears the flag and hides
    // the overlay.
    selection->flags().isOverlayShown = true;
    current().show();
    EXPECT_TRUE(selection->toggleEditor());
    EXPECT_TRUE(selection->isEditing());
    EXPECT_FALSE(selection->flags().isOverlayShown);
    EXPECT_TRUE(bar().isVisible());
    EXPECT_TRUE(editorShown());
    for (int number : {1, 2, 3}) EXPECT_FALSE(overlayOf(number).isVisible());
    // The bar is centred on the visible frame of the screen under the pointer.
    EXPECT_EQ(bar().frame(), (Frame{520, 387.5, 400, 100}));

    // Set once more, because closing has to clear it too. toggleEditor() returns the state it
    // leaves behind: true for open, false for closed.
    selection->flags().isOverlayShown = true;
    EXPECT_FALSE(selection->toggleEditor());
    EXPECT_FALSE(selection->isEditing());
    EXPECT_FALSE(selection->flags().isOverlayShown);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(windowing.visibleWindows().empty());
}

TEST_F(LayoutEditorTest, theBarIsCentredOnTheScreenUnderThePointerEachTimeTheEditorOpens) {
    selection->toggleEditor();
    bar().dragTo({10, 10, 400, 100});  // the user drags it aside
    selection->toggleEditor();
    desktop.movePointer(onRight);
    selection->toggleEditor();
    // Centred in the right screen's visible frame: (1920 - 400) / 2 = 760 and (1050 - 100) / 2 =
    // 475, counted from its corner at 1440, -180. The place it was dragged to is forgotten.
    EXPECT_EQ(bar().frame(), (Frame{1440 + 760, -180 + 475, 400, 100}));
}

TEST_F(LayoutEditorTest, theBarLeavesTheNumberOfASectionInTheMiddleOfTheScreenInView) {
    writeFile(R"({"Work": [{"widthPercentage": 0.5, "heightPercentage": 0.5, "xPercentage": 0.25,
                  "yPercentage": 0.25}]})");
    makeStore();
    selection->toggleEditor();
    // The number's circle, 150 across, in the middle of the section, which lies in the
    // middle of the work area: 720, 437.5.
    const Frame barFrame = bar().frame();
    const Frame& area = leftScreen.visibleFrame;
    EXPECT_EQ(barFrame.x, 520) << "still centred across";
    // A bar centred as usual would span y 387.5 to 487.5, across the circle's 362.5 to 512.5. Its
    // bottom must therefore be at 512.5 or higher, while its top stays within 875.
    EXPECT_GE(barFrame.minY(), area.minY() + area.height / 2 + 75) << "above the number";
    EXPECT_LE(barFrame.maxY(), leftScreen.visibleFrame.maxY());
}

TEST_F(LayoutEditorTest, newSectionIsHalfTheScreenInItsMiddleOnTopAndPendingUntilSaved) {
    selection->toggleEditor();
    desktop.movePointer(onRight);  // placed on the screen under the pointer when pressed
    barActions().onNewSection();

    LayoutWindow& layout = current();
    EXPECT_EQ(numbersOf(layout.sectionWindows()), (std::vector<int>{1, 2, 3, 4}));
    // The number the next new section will get. It moves on as soon as one is handed out, before
    // anything is saved.
    EXPECT_EQ(layout.numberI(), 5);
    EXPECT_EQ(numbersOf(layout.unsavedNewSectionWindows()), (std::vector<int>{4}));
    EXPECT_EQ(layout.unsavedNewSectionConfigs().at(4), defaultSection);
    // Pending sections have their configs in a map of their own; sectionConfigs() holds the
    // committed ones, and Save moves them across.
    EXPECT_EQ(layout.sectionConfigs().count(4), 0u);
    EXPECT_EQ(section(4).sectionConfig(), defaultSection);
    // In the right screen's work area (1920 x 1050 from its bottom).
    EXPECT_EQ(editorOf(4).frame(), (Frame{1440 + 480, -180 + 262.5, 960, 525}));
    EXPECT_TRUE(editorOf(4).isVisible());
    EXPECT_EQ(editorOf(4).stackingLevel(), sectionEditorLevel);
    // A higher front sequence means nearer the front. The new section covers the middle of the
    // others, so it has to be above them to be reachable.
    for (int number : {1, 2, 3})
        EXPECT_GT(editorOf(4).frontSequence(), editorOf(number).frontSequence());
    // The file is untouched until Save.
    EXPECT_EQ(fileText(), workFile);
}

TEST_F(LayoutEditorTest, saveWritesTheEditorFramesAsSectionsAndClosesTheEditor) {
    selection->toggleEditor();
    barActions().onNewSection();
    // Section 1 moved and narrowed, section 4 (new) moved onto the right half's bottom.
    editorOf(1).dragTo({100, 0, 620, 900});
    // The file will hold 450 / 875 as the height, about 0.514 and not 0.5, because fractions are
    // taken of the work area and not of the whole screen.
    editorOf(4).dragTo({720, 0, 720, 450});
    barActions().onSave();

    EXPECT_FALSE(selection->isEditing());
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(windowing.visibleWindows().empty());
    // Fractions of the screen's work area, 1440 x 875 from its bottom.
    const std::vector<SectionConfig> expected{
        sectionFromFrame({100, 0, 620, 900}, leftScreen.visibleFrame),
        topRight,
        bottomRight,
        {0.5, 450.0 / 875, 0.5, 0.0}};
    // Section 1 is 900 high in a work area of 875, so its height fraction is about 1.029. It is
    // stored as it is, not cut to 1, and the overlay below comes out 900 high again.
    EXPECT_EQ(storedSections(), expected);
    EXPECT_EQ(store->layouts().at("Work")->sectionConfigs, expected);
    LayoutWindow& layout = current();
    EXPECT_EQ(layout.sectionConfigs().size(), 4u);
    // The pending lists must be empty after a save, or a later Cancel would take the saved section
    // for an unsaved one and remove it.
    EXPECT_TRUE(layout.unsavedNewSectionWindows().empty());
    EXPECT_TRUE(layout.unsavedNewSectionConfigs().empty());
    EXPECT_EQ(section(1).sectionConfig(), expected[0]);
    // Both windows now sit where the section says: the overlay shows the new place.
    expectNear(overlayOf(1).frame(), {100, 0, 620, 900});
    expectNear(overlayOf(4).frame(), {720, 0, 720, 450});
}

TEST_F(LayoutEditorTest, deleteThenCancelRestoresTheSectionLastWithItsNumber) {
    selection->toggleEditor();
    // Moved before it is deleted, so that Cancel has two things to undo: the section returns, and
    // at its committed place instead of the dragged one.
    editorOf(1).dragTo({300, 300, 200, 200});
    SimOverlayViews::pressDelete(editorOf(1));
    EXPECT_EQ(numbersOf(current().sectionWindows()), (std::vector<int>{2, 3}));
    EXPECT_EQ(numbersOf(current().unsavedRemovedSectionWindows()), (std::vector<int>{1}));
    barActions().onCancel();

    EXPECT_FALSE(selection->isEditing());
    // Restored sections are appended, so section 1 now comes last although its number is the
    // lowest.
    EXPECT_EQ(numbersOf(current().sectionWindows()), (std::vector<int>{2, 3, 1}));
    EXPECT_TRUE(current().unsavedRemovedSectionWindows().empty());
    EXPECT_EQ(current().sectionConfigs().at(1), leftHalf);
    EXPECT_EQ(editorOf(1).frame(), sectionFrame(leftHalf, leftScreen));
    EXPECT_EQ(overlayOf(1).frame(), sectionFrame(leftHalf, leftScreen));
    EXPECT_EQ(fileText(), workFile);

    // Numbers are never handed out twice, not even after a cancel.
    selection->toggleEditor();
    // This section gets number 4 and Cancel drops it. The next one must be 5, so that a number can
    // never stand for two sections within one loaded layout.
    barActions().onNewSection();
    barActions().onCancel();
    selection->toggleEditor();
    barActions().onNewSection();
    EXPECT_EQ(numbersOf(current().unsavedNewSectionWindows()), (std::vector<int>{5}));
}

TEST_F(LayoutEditorTest, aSectionAddedThenDeletedLeavesNoTrace) {
    for (const char* ending : {"cancel", "save"}) {
        SCOPED_TRACE(ending);
        // A fresh load for each ending: numbers are not reused, so without it the section added in
        // the second round would be 5 and editorOf(4) would throw.
        makeStore();
        selection->toggleEditor();
        barActions().onNewSection();
        // Taken before the deletion, since section 4 cannot be looked up afterwards.
        SimWindow& added = editorOf(4);
        SimOverlayViews::pressDelete(added);
        LayoutWindow& layout = current();
        EXPECT_EQ(numbersOf(layout.sectionWindows()), (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(layout.unsavedNewSectionWindows().empty());
        EXPECT_TRUE(layout.unsavedNewSectionConfigs().empty());
        // A section that was never saved must not join the removed ones, or Cancel would bring it
        // back.
        EXPECT_TRUE(layout.unsavedRemovedSectionWindows().empty());
        EXPECT_TRUE(added.isClosed());
        if (std::string(ending) == "cancel") {
            barActions().onCancel();
        } else {
            barActions().onSave();
        }
        EXPECT_EQ(numbersOf(layout.sectionWindows()), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(storedSections().size(), 3u);
        EXPECT_EQ(layout.numberI(), 5);
    }
}

TEST_F(LayoutEditorTest, cancelUndoesMovesAndRemovesAddedSections) {
    selection->toggleEditor();
    barActions().onNewSection();
    SimWindow& added = editorOf(4);
    editorOf(2).dragTo({0, 0, 50, 50});
    barActions().onCancel();

    EXPECT_EQ(numbersOf(current().sectionWindows()), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(added.isClosed());
    EXPECT_EQ(editorOf(2).frame(), sectionFrame(topRight, leftScreen));
    EXPECT_EQ(current().numberI(), 5);
    EXPECT_TRUE(windowing.visibleWindows().empty());
    EXPECT_EQ(fileText(), workFile);
}

// Every way the editor closes without Save or Cancel keeps the edits pending: a later Save
// commits them, a later Cancel undoes them.
TEST_F(LayoutEditorTest, closingsByOtherEventsKeepEditsPending) {
    struct Closer {
        const char* name;
        std::function<void(LayoutEditorTest&)> close;
    };
    const Closer closers[] = {
        {"pencil button", [](LayoutEditorTest& t) { t.selection->toggleEditor(); }},
        {"a control-panel page (closeEditor)",
         [](LayoutEditorTest& t) { t.selection->closeEditor(); }},
        {"desktop change", [](LayoutEditorTest& t) { t.selection->desktopChanged(); }},
    };
    for (const Closer& closer : closers) {
        for (const char* ending : {"save", "cancel"}) {
            SCOPED_TRACE(testing::Message() << closer.name << ", then " << ending);
            // The Save of an earlier round has rewritten the file, so each round puts the starting
            // text back before loading.
            writeFile(workFile);
            makeStore();
            selection->toggleEditor();
            barActions().onNewSection();
            SimOverlayViews::pressDelete(editorOf(3));
            // With this, one addition, one deletion and one move are pending. The first two
            // survive the closing; the move does not, as the reopened editor shows.
            editorOf(1).dragTo({0, 0, 300, 900});
            closer.close(*this);

            EXPECT_FALSE(selection->isEditing());
            EXPECT_FALSE(bar().isVisible());
            EXPECT_TRUE(windowing.visibleWindows().empty());
            EXPECT_EQ(numbersOf(current().sectionWindows()), (std::vector<int>{1, 2, 4}));
            EXPECT_EQ(numbersOf(current().unsavedRemovedSectionWindows()), (std::vector<int>{3}));
            // The overlay of a drag shows the added section, not the deleted one.
            current().show();
            EXPECT_TRUE(overlayOf(4).isVisible());
            EXPECT_EQ(overlayOf(4).frame(), sectionFrame(defaultSection, leftScreen));
            // Sections 1, 2 and 4: the overlay follows the pending list, not the file.
            EXPECT_EQ(current().sectionOverlays().size(), 3u);
            current().hide();

            // Reopened, the moved section is back at its committed place.
            selection->toggleEditor();
            EXPECT_EQ(editorOf(1).frame(), sectionFrame(leftHalf, leftScreen));
            if (std::string(ending) == "save") {
                barActions().onSave();
                // Section 1 is stored at its old place, as the move was lost at the closing.
                // Section 3 is gone and the added one takes the third position.
                EXPECT_EQ(storedSections(),
                          (std::vector<SectionConfig>{leftHalf, topRight, defaultSection}));
            } else {
                barActions().onCancel();
                // Section 3 is put back at the end, which is also its old position once section 4
                // has been dropped.
                EXPECT_EQ(numbersOf(current().sectionWindows()), (std::vector<int>{1, 2, 3}));
                EXPECT_EQ(fileText(), workFile);
            }
        }
    }
}

TEST_F(LayoutEditorTest, theEditorOpenedOnANewLayoutShowsItsOneSectionAndKeepsTheOldOnesEdits) {
    selection->toggleEditor();
    barActions().onNewSection();
    // Kept because createLayout() makes "Fresh" current, after which current() no longer leads to
    // this window.
    LayoutWindow& work = current();
    selection->closeEditor();  // the new-layout page opens
    ASSERT_TRUE(store->createLayout("Fresh"));
    selection->flags().isOverlayShown = true;
    selection->openEditor();

    EXPECT_TRUE(selection->isEditing());
    EXPECT_FALSE(selection->flags().isOverlayShown);
    EXPECT_EQ(current().name(), "Fresh");
    // Numbers are counted for each layout apart: "Fresh" starts at 1 although "Work" has already
    // handed out 4.
    EXPECT_EQ(numbersOf(current().sectionWindows()), (std::vector<int>{1}));
    EXPECT_EQ(editorOf(1).frame(), sectionFrame(defaultSection, leftScreen));
    EXPECT_TRUE(editorShown());
    EXPECT_FALSE(SimWindowing::sim(work.editorBarWindow()).isVisible());
    EXPECT_EQ(numbersOf(work.unsavedNewSectionWindows()), (std::vector<int>{4}));
    barActions().onNewSection();
    EXPECT_EQ(numbersOf(current().sectionWindows()), (std::vector<int>{1, 2}));
    // New sections start at the same default place, so this one lies exactly over the first.
    EXPECT_EQ(editorOf(2).frame(), editorOf(1).frame());
}

TEST_F(LayoutEditorTest, deletingEverySectionAndSavingStoresAnEmptyLayout) {
    selection->toggleEditor();
    // Numbers stay fixed as the list shrinks, so deleting 1 does not shift 2 and 3.
    for (int number : {1, 2, 3}) SimOverlayViews::pressDelete(editorOf(number));
    barActions().onSave();
    EXPECT_TRUE(storedSections().empty());
    EXPECT_TRUE(current().unsavedRemovedSectionWindows().empty());
    current().show();
    EXPECT_EQ(windowing.visibleWindows().size(), 1u);  // the empty layout window only
}

TEST_F(LayoutEditorTest, aSectionMovedOntoAnotherScreenKeepsFractionsOutsideTheUnitRange) {
    selection->toggleEditor();
    editorOf(2).dragTo({1500, 100, 720, 450});  // on the right screen; the pointer is left
    barActions().onSave();
    const SectionConfig stored = storedSections().at(1);
    // The fractions are measured against the screen under the pointer, still the left one: 1500 /
    // 1440 is about 1.042. Limiting it to 1 would pull the section back off the other screen at
    // the next layout.
    EXPECT_DOUBLE_EQ(stored.xPercentage, 1500.0 / 1440);
    EXPECT_DOUBLE_EQ(stored.yPercentage, 100.0 / 875);
    EXPECT_GT(stored.xPercentage, 1.0);
    expectNear(overlayOf(2).frame(), {1500, 100, 720, 450});
}

TEST_F(LayoutEditorTest, theNextLoadNumbersSectionsOneToNInStoredOrder) {
    selection->toggleEditor();
    SimOverlayViews::pressDelete(editorOf(1));
    barActions().onNewSection();
    barActions().onSave();
    EXPECT_EQ(numbersOf(current().sectionWindows()), (std::vector<int>{2, 3, 4}));

    // Numbers are not stored in the file. The old 2, 3 and 4 load as 1, 2 and 3, so the added
    // section is now number 3 and the next free number is 4.
    makeStore();
    EXPECT_EQ(numbersOf(current().sectionWindows()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(section(3).sectionConfig(), defaultSection);
    EXPECT_EQ(current().numberI(), 4);
}

TEST_F(LayoutEditorTest, saveWithNoScreenUnderThePointerChangesNothing) {
    selection->toggleEditor();
    editorOf(1).dragTo({0, 0, 300, 300});
    // Without a screen there is no work area to turn frames into fractions. Save then stops before
    // it commits or closes anything, and the edits stay open for another try.
    desktop.movePointer(offScreen);
    barActions().onSave();
    EXPECT_TRUE(selection->isEditing());
    EXPECT_TRUE(editorShown());
    EXPECT_EQ(fileText(), workFile);
    EXPECT_EQ(current().sectionConfigs().at(1), leftHalf);
}

TEST_F(LayoutEditorTest, savingTheFallbackLayoutWritesTheStoreUnchangedAndKeepsTheSections) {
    writeFile(R"({"Work": []})");
    makeStore();
    // No stored layout has this name. The fallback that stands in is not part of the store, so
    // saving it must not add it to the file.
    store->setCurrentLayoutName("Missing");  // the fallback "Default" is current
    selection->toggleEditor();
    barActions().onNewSection();
    barActions().onSave();
    EXPECT_FALSE(selection->isEditing());
    // Compared as JSON, because this save does write the file and its formatting may differ from
    // the text above.
    EXPECT_EQ(nlohmann::json::parse(fileText()), nlohmann::json::parse(R"({"Work": []})"));
    // The fallback's own section and the new one: they are committed in the window even though the
    // file does not hold them.
    EXPECT_EQ(current().sectionConfigs().size(), 2u);
}

TEST_F(LayoutEditorTest, returnAndEscapeInAnEditorWindowSaveAndCancel) {
    selection->toggleEditor();
    barActions().onNewSection();
    SimOverlayViews::viewOf(editorOf(2))->actions.onCancel();
    EXPECT_FALSE(selection->isEditing());
    EXPECT_EQ(current().sectionWindows().size(), 3u);

    selection->toggleEditor();
    barActions().onNewSection();
    // The section cancelled above used up number 4, so the one added here is 5.
    SimOverlayViews::viewOf(editorOf(5))->actions.onSave();
    EXPECT_FALSE(selection->isEditing());
    EXPECT_EQ(storedSections().size(), 4u);
}

TEST_F(LayoutEditorTest, anEditorWindowSnapsToScreenEdgesAndOtherSectionsUnlessShiftIsHeld) {
    selection->toggleEditor();
    // userPlace() takes the frame the user asks for, the dragged edges and whether Shift is held,
    // and returns where the window goes. In the first call below x is 6 from 720 and the top, 446
    // + 450 = 896, is 4 from the screen's 900, so both snap.
    SimWindow& editor = editorOf(2);  // top-right quarter
    // Dragged near the left half's right edge and the screen's top edge.
    EXPECT_EQ(editor.userPlace({{726, 446, 720, 450}, FrameEdges::all(), false}),
              (Frame{720, 450, 720, 450}));
    EXPECT_EQ(editor.userPlace({{726, 446, 720, 450}, FrameEdges::all(), true}),
              (Frame{726, 446, 720, 450}));
    // Its top edge resized onto the nearest line: the visible frame's top (875), or the
    // right screen's (870) that it touches at x 1440.
    EXPECT_EQ(editor.userPlace({{720, 450, 720, 428}, {false, false, false, true}, false}),
              (Frame{720, 450, 720, 425}));
    // The top asked for is 871: 1 from 870 and 4 from 875, so the height becomes 420. In the call
    // before it was 878, 3 from 875 and 8 from 870, and the nearer 875 won.
    EXPECT_EQ(editor.userPlace({{720, 450, 720, 421}, {false, false, false, true}, false}),
              (Frame{720, 450, 720, 420}));
    // A hidden section does not pull: deleted section 1 would pull this to x 720.
    EXPECT_EQ(editor.userPlace({{726, 600, 300, 200}, FrameEdges::all(), false}),
              (Frame{720, 600, 300, 200}));
    // Section 3 has its left edge at 720 too, but its top is at 437.5, far below this frame at y
    // 600, so it does not pull. That leaves section 1 as the one cause of the snap, and deleting
    // it must end it.
    SimOverlayViews::pressDelete(editorOf(1));
    EXPECT_EQ(editor.userPlace({{726, 600, 300, 200}, FrameEdges::all(), false}),
              (Frame{726, 600, 300, 200}));
}

// The keyboard alone: the focus goes round the sections and the bar, a section that takes it
// comes in front, arrows move and resize it, Delete removes it, and Save stores what is shown.
TEST_F(LayoutEditorTest, tabGoesRoundTheSectionsAndTheBarBringingEachSectionForward) {
    selection->toggleEditor();
    ASSERT_TRUE(bar().hasFocus());
    const auto focused = [this]() -> int {
        if (bar().hasFocus()) return 0;
        for (int number : {1, 2, 3})
            if (editorOf(number).hasFocus()) return number;
        return -1;
    };
    // Finds the section with the highest front sequence. The start value of -1 lies below the
    // sequences compared, so the first section is taken at once.
    const auto frontmost = [this]() {
        int front = 0;
        long sequence = -1;
        for (int number : {1, 2, 3}) {
            if (editorOf(number).frontSequence() > sequence) {
                sequence = editorOf(number).frontSequence();
                front = number;
            }
        }
        return front;
    };
    struct Step {
        bool backwards;
        int expected;  // the window with the focus after the step, 0 for the bar
    };
    int at = 0;
    // Forwards the round is bar, 1, 2, 3 and the bar again; backwards it is the reverse. The table
    // starts at the bar and returns to it in both directions, so both wraps are covered.
    for (const Step step : {Step{false, 1}, Step{false, 2}, Step{false, 3}, Step{false, 0},
                            Step{true, 3}, Step{true, 2}, Step{true, 1}, Step{true, 0}}) {
        SCOPED_TRACE(std::to_string(at) + (step.backwards ? " back" : " on"));
        // The number says which window the focus leaves, so the bar's callback can be used here
        // for the steps out of sections as well.
        barActions().onFocusOut(at, step.backwards);
        at = focused();
        EXPECT_EQ(at, step.expected);
        if (at != 0) {
            EXPECT_EQ(frontmost(), at);
            // Coming forward changes the order within the editors' level, not the level itself.
            EXPECT_EQ(editorOf(at).stackingLevel(), sectionEditorLevel);
        } else {
            // Into the bar's row from the end it was left at.
            EXPECT_EQ(bar().focusEntry(), step.backwards ? FocusEntry::last : FocusEntry::first);
        }
    }
    // A click on a section (its window takes the focus) brings it forward too.
    barActions().onFocused(1);
    EXPECT_EQ(frontmost(), 1);
}

TEST_F(LayoutEditorTest, theEditorTakesTheKeyboardWhenOpenedButNotWhenItFollowsAChoice) {
    writeFile(R"({"Work": [{"widthPercentage": 0.5, "heightPercentage": 1, "xPercentage": 0,
                  "yPercentage": 0}],
                 "Home": [{"widthPercentage": 1, "heightPercentage": 1, "xPercentage": 0,
                  "yPercentage": 0}]})");
    makeStore();
    store->setCurrentLayoutName("Work");
    selection->toggleEditor();
    EXPECT_TRUE(bar().hasFocus());
    // Chosen in the panel while editing: the editor moves, the panel keeps the keyboard.
    selection->choose("Home");
    ASSERT_EQ(current().name(), "Home");
    EXPECT_TRUE(bar().isVisible());
    EXPECT_FALSE(bar().hasFocus());
    // Opening the editor explicitly takes the keyboard even though it is already open; following a
    // choice, as above, does not.
    selection->openEditor();
    EXPECT_TRUE(bar().hasFocus());
}

TEST_F(LayoutEditorTest, arrowsMoveAndResizeTheSectionAndDeleteRemovesItThenSaveStoresThem) {
    selection->toggleEditor();
    const Frame first = editorOf(1).frame();
    const Frame second = editorOf(2).frame();
    // Belongs to the view of section 1, so it stays usable after section 3 is deleted below.
    const EditorActions& keys = SimOverlayViews::viewOf(editorOf(1))->actions;
    keys.onMove(1, 10, 0);     // Shift+Right
    keys.onMove(1, 1, 0);      // Right
    keys.onMove(1, 0, 10);     // Shift+Down: down the screen, a smaller y
    keys.onResize(1, -10, 0);  // Alt+Shift+Left: narrower, the left edge stays
    keys.onResize(1, 0, -1);   // Alt+Up: shorter, the top stays
    // Section 1 starts at {0, 0, 720, 875} and ends at {11, -9, 710, 874}: moving down takes 10
    // from y, and giving up 1 of height with the top fixed adds 1. Its right edge ends at 721, one
    // from section 2's edge at 720, and is not pulled there: keyboard steps do not snap.
    const Frame moved{first.x + 11, first.y - 10 + 1, first.width - 10, first.height - 1};
    EXPECT_EQ(editorOf(1).frame(), moved);
    EXPECT_EQ(moved.maxY(), first.maxY() - 10);
    EXPECT_EQ(editorOf(2).frame(), second);

    // Delete on section 3 removes it and hands the focus on to the bar, next after it.
    SimOverlayViews::viewOf(editorOf(3))->actions.onDelete(3);
    EXPECT_TRUE(bar().hasFocus());
    EXPECT_EQ(numbersOf(current().sectionWindows()), (std::vector<int>{1, 2}));
    keys.onSave();
    EXPECT_EQ(storedSections(), (std::vector<SectionConfig>{
                                    sectionFromFrame(moved, leftScreen.visibleFrame), topRight}));
}

TEST_F(LayoutEditorTest, aSectionResizedFromTheKeyboardKeepsTwentyPixelsASide) {
    selection->toggleEditor();
    const Frame before = editorOf(2).frame();
    const EditorActions& keys = SimOverlayViews::viewOf(editorOf(2))->actions;
    // Far more steps than needed, to run into the limit. The height goes from 437.5 down to 27.5
    // in steps of 10, and the next step, to 17.5, is cut to 20. Refusing that step instead would
    // leave 27.5.
    for (int i = 0; i < 100; ++i) keys.onResize(2, -10, -10);
    const Frame after = editorOf(2).frame();
    EXPECT_EQ(after.width, 20);
    EXPECT_EQ(after.height, 20);
    // The left and top edges are the fixed ones, also while the size is held at its limit.
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.maxY(), before.maxY());
}

TEST_F(LayoutEditorTest, aSectionOverThePanelsLetsTheirClicksThroughWhileEditing) {
    // The left screen's panel takes its bottom 25.
    selection->toggleEditor();
    // An editor window takes clicks inside this area alone. Limiting it to the visible frame
    // leaves the strip beyond it to the panels, even where a section is dragged over them.
    for (int number : {1, 2, 3}) EXPECT_EQ(editorOf(number).inputArea(), leftScreen.visibleFrame);
    barActions().onNewSection();
    EXPECT_EQ(editorOf(4).inputArea(), leftScreen.visibleFrame);
    // Closed and then opened again after the screens change, because the input area is worked out
    // anew at an opening.
    selection->toggleEditor();

    // A screen without panels: every click everywhere.
    desktop.setScreens({SimDesktop::makeScreen("bare", {0, 0, 1440, 900})});
    selection->toggleEditor();
    // No value means no limit on where clicks are taken. Section 4 is still there because closing
    // with the toggle keeps it pending.
    for (int number : {1, 2, 3, 4}) EXPECT_EQ(editorOf(number).inputArea(), std::nullopt) << number;
}

}  // namespace
}  // namespace zelvaro
