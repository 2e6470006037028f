/*
 * Drives a LayoutSelection over a simulated desktop, real files in a temporary folder and overlays
 * that record their calls. Tests build the selection with make(), usually from preference text,
 * then change the space, screens, pointer, setting or current name and check the outcome. Two
 * names are tracked apart: the store's current layout and the mirror behind selected(), which some
 * calls move together and others do not. Choices are looked up by screen and space, so the
 * pointer's place decides which one applies.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "support/ConsoleCapture.h"
#include "support/FakeLayoutOverlay.h"
#include "support/SimDesktop.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

const std::string preferencesFile = "SpaceLayoutPreferences.json";
const std::string unableLine = "Unable to get the current screen and space";
// Both points belong to the fixture's screens: x 700 falls in the laptop's 0 to 1440, and x 2000
// in the external's 1440 to 3360.
const Point onLaptop{700, 400};
const Point onExternal{2000, 500};

// A selection on two screens, the pointer on the laptop (screen 0) on desktop 3, over a store
// of three empty layouts with recording overlays.
class LayoutSelectionTest : public ::testing::Test {
  protected:
    LayoutSelectionTest() {
        desktop.setScreens({SimDesktop::makeScreen("laptop", {0, 0, 1440, 900}),
                            SimDesktop::makeScreen("external", {1440, 0, 1920, 1080})});
        desktop.movePointer(onLaptop);
        desktop.setSpace(3);
        // The stored "Default" has no sections, which lets tests tell it from the fallback of the
        // same name, which has one.
        folder.write("UserLayouts.json", R"({"Coding":[],"Default":[],"Writing":[]})");
    }

    // An empty argument writes nothing, so a preferences file left by an earlier call would be
    // read again; pass "[]" to start without choices. The previous selection is destroyed on
    // assignment, so references taken from it must not be used after another call.
    LayoutSelection& make(const std::string& preferences = "") {
        if (!preferences.empty()) folder.write(preferencesFile, preferences);
        selection = std::make_unique<LayoutSelection>(
            folder.path(), overlays.factory(),
            LayoutSelection::servicesOf(desktop.platform(), settings));
        return *selection;
    }
    // at() throws for a name that is not stored, so the overlay of the fallback layout has to be
    // reached through the layout itself.
    FakeLayoutOverlay& overlayOf(const std::string& name) {
        return FakeOverlayFactory::of(selection->layouts().layouts().at(name)->layoutWindow);
    }

    SimDesktop desktop;
    TemporaryFolder folder;
    ConsoleCapture console;
    FakeOverlayFactory overlays;
    AppSettings settings;
    // Declared last so that it is destroyed first, before the desktop, overlays and settings it
    // was built from.
    std::unique_ptr<LayoutSelection> selection;
};

TEST_F(LayoutSelectionTest, TheMirrorStartsAtTheChoiceUnderThePointerElseTheCurrentLayout) {
    struct Case {
        const char* label;
        const char* preferences;
        std::string selected;
    };
    // The fixture puts the pointer on screen 0 and space 3, and only a choice with both numbers
    // counts. The second case matches the space but not the screen, so the mirror takes the
    // current layout, "Coding".
    const Case cases[] = {
        {"chosen here", R"([{"screen":0,"space":3},"Writing"])", "Writing"},
        {"chosen on the other screen", R"([{"screen":1,"space":3},"Writing"])", "Coding"},
        {"nothing chosen", "[]", "Coding"},
    };
    for (const Case& c : cases) {
        make(c.preferences);
        EXPECT_EQ(selection->selected().selectedLayout(), c.selected) << c.label;
        // The store loads on its own: the first stored layout is current.
        EXPECT_EQ(selection->layouts().currentLayoutName(), "Coding") << c.label;
        EXPECT_EQ(selection->layouts().folder(), folder.path()) << c.label;
        EXPECT_EQ(selection->preferences().folder(), folder.path()) << c.label;
    }
}

struct DesktopChangeCase {
    std::string label;
    bool selectPerDesktopLayout;
    std::string expectedCurrent;
};

// The parameter comes through WithParamInterface because the fixture already derives from Test,
// and TestWithParam would add a second Test base.
class DesktopChangeTest : public LayoutSelectionTest,
                          public ::testing::WithParamInterface<DesktopChangeCase> {};

TEST_P(DesktopChangeTest, ClosesTheEditorHidesSectionsAndFollowsTheSetting) {
    const DesktopChangeCase& c = GetParam();
    // The choice belongs to space 4 while the desktop is still on 3, so it can take effect only
    // through the change below. Starting from "Writing" then separates the cases: "Coding" means
    // the choice was followed, "Writing" that it was not.
    make(R"([{"screen":0,"space":4},"Coding"])");
    selection->startObservingDesktops();
    settings.setSelectPerDesktopLayout(c.selectPerDesktopLayout);
    selection->makeCurrent("Writing");
    selection->openEditor();
    // Set after the editor has opened, because opening the editor clears this flag too and the
    // desktop change must be what clears it here.
    selection->flags().isOverlayShown = true;
    overlays.log().clear();

    // No event loop runs between this call and the checks, so the whole reaction has to happen
    // inside it.
    desktop.setSpace(4);

    EXPECT_FALSE(selection->isEditing());
    EXPECT_FALSE(selection->flags().isOverlayShown);
    EXPECT_FALSE(overlayOf("Writing").isEditing());
    // The editor of the layout that was current closes first, then every section hides.
    std::vector<std::string> expected = {overlayOf("Writing").tag() + ".stopEditing"};
    // The expected order is the store's own order of layouts, and the loop includes "Writing", so
    // its overlay is called twice.
    for (const auto& [name, layout] : selection->layouts().layouts()) {
        expected.push_back(overlayOf(name).tag() + ".hideSectionWindows");
    }
    EXPECT_EQ(overlays.log(), expected);
    EXPECT_EQ(selection->layouts().currentLayoutName(), c.expectedCurrent);
    EXPECT_EQ(selection->selected().selectedLayout(), c.expectedCurrent);
    EXPECT_EQ(std::count(console.lines().begin(), console.lines().end(), unableLine), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopChangeTest,
                         ::testing::Values(DesktopChangeCase{"settingOn", true, "Coding"},
                                           DesktopChangeCase{"settingOff", false, "Writing"}),
                         [](const auto& info) { return info.param.label; });

TEST_F(LayoutSelectionTest, AMonitorChangeOnlySelectsTheLayout) {
    // The laptop keeps its bounds but moves from index 0 to 1 in the new list. The pointer's pair
    // therefore goes from screen 0, space 3, which has no choice, to screen 1, space 3, which has
    // "Writing".
    make(R"([{"screen":1,"space":3},"Writing"])");
    selection->startObservingDesktops();
    selection->openEditor();
    selection->flags().isOverlayShown = true;
    overlays.log().clear();

    // The external screen becomes the primary: the pointer is now on screen 1.
    desktop.setScreens({SimDesktop::makeScreen("external", {-1920, 0, 1920, 1080}),
                        SimDesktop::makeScreen("laptop", {0, 0, 1440, 900})});

    EXPECT_EQ(selection->layouts().currentLayoutName(), "Writing");
    EXPECT_EQ(selection->selected().selectedLayout(), "Writing");
    EXPECT_TRUE(selection->isEditing());
    EXPECT_TRUE(selection->flags().isOverlayShown);
    // No overlay is called even though the current layout changed under an open editor; that is
    // the difference from a change of desktop.
    EXPECT_TRUE(overlays.log().empty());
}

TEST_F(LayoutSelectionTest, ANameOfADeletedLayoutLeadsToTheFallback) {
    make(R"([{"screen":0,"space":3},"Gone"])");
    // Called directly, so this test needs no observing and no change of space.
    selection->desktopChanged();
    // The stored name is taken over without checking that such a layout exists. Only
    // currentLayout() resolves it, and then to the fallback.
    EXPECT_EQ(selection->layouts().currentLayoutName(), "Gone");
    EXPECT_EQ(selection->selected().selectedLayout(), "Gone");
    auto fallback = selection->currentLayout();
    EXPECT_EQ(fallback->name, "Default");
    EXPECT_NE(fallback, selection->layouts().layouts().at("Default"));
    EXPECT_EQ(fallback->sectionConfigs, std::vector<SectionConfig>{defaultSection});
}

TEST_F(LayoutSelectionTest, ADesktopChangeWithoutAPairLeavesTheCurrentLayout) {
    make();
    selection->startObservingDesktops();
    // "Coding" is what a fresh load gives, so a different name shows that the current layout was
    // kept and not chosen anew.
    selection->layouts().setCurrentLayoutName("Writing");
    console.clear();
    // Without a space there is no pair to look a choice up by, so the change prints one line and
    // touches nothing else.
    desktop.setSpace(std::nullopt);
    EXPECT_EQ(console.lines(), std::vector<std::string>{unableLine});
    EXPECT_EQ(selection->layouts().currentLayoutName(), "Writing");
}

// What a scripted snap on a monitor uses, and what the picker shows, for each state of the
// setting and of the choices.
TEST_F(LayoutSelectionTest, TheLayoutForAMonitorAndThePickedNameFollowTheStoredChoice) {
    struct Case {
        const char* label;
        bool setting;
        const char* preferences;
        std::optional<std::int64_t> space;
        std::string onLaptop;  // monitor 0, where the pointer is
        std::string onExternal;
        std::string picked;
    };
    const Case cases[] = {
        {"chosen on both", true,
         R"([{"screen":0,"space":3},"Writing",{"screen":1,"space":3},)"
         R"("Default"])",
         3, "Writing", "Default", "Writing"},
        {"chosen on the other desktop", true, R"([{"screen":0,"space":4},"Writing"])", 3, "Coding",
         "Coding", "Coding"},
        {"setting off", false, R"([{"screen":0,"space":3},"Writing"])", 3, "Coding", "Coding",
         "Coding"},
        {"chosen layout deleted", true, R"([{"screen":0,"space":3},"Gone"])", 3, "Coding", "Coding",
         "Coding"},
        {"no desktop", true, R"([{"screen":0,"space":3},"Writing"])", std::nullopt, "Coding",
         "Coding", "Coding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        settings.setSelectPerDesktopLayout(c.setting);
        // The selection is always built on space 3, and the case's own space is applied only after
        // that, so "no desktop" begins with an ordinary load.
        desktop.setSpace(3);
        make(c.preferences);
        // Brings both names to "Coding". In the first case the load has already set the mirror to
        // "Writing", and the checks at the end of the loop need a known start.
        selection->makeCurrent("Coding");
        desktop.setSpace(c.space);
        // Each monitor is paired with the current space. When the setting is off, the space is
        // missing, no choice matches or the chosen layout is gone, the answer is the current
        // layout, "Coding", and not the "Default" fallback.
        EXPECT_EQ(selection->layoutForMonitor(0)->name, c.onLaptop);
        EXPECT_EQ(selection->layoutForMonitor(1)->name, c.onExternal);
        EXPECT_EQ(selection->pickedLayoutName(), c.picked);
        // Looking changes nothing.
        EXPECT_EQ(selection->layouts().currentLayoutName(), "Coding");
        EXPECT_EQ(selection->selected().selectedLayout(), "Coding");
    }
}

TEST_F(LayoutSelectionTest, FollowingThePointerMakesItsChoiceCurrentAndSelected) {
    make(R"([{"screen":1,"space":3},"Writing"])");
    // The pointer is still on the laptop, which has no choice, so following it leaves the current
    // layout alone.
    selection->followPointer();
    EXPECT_EQ(selection->layouts().currentLayoutName(), "Coding");

    desktop.movePointer(onExternal);
    selection->followPointer();
    EXPECT_EQ(selection->layouts().currentLayoutName(), "Writing");
    EXPECT_EQ(selection->selected().selectedLayout(), "Writing");

    // The pointer stays on the external screen, where "Writing" is still stored, so only the
    // setting can explain why "Default" remains.
    settings.setSelectPerDesktopLayout(false);
    selection->makeCurrent("Default");
    selection->followPointer();
    EXPECT_EQ(selection->layouts().currentLayoutName(), "Default");
}

TEST_F(LayoutSelectionTest, TheEditorOpensOnTheCurrentLayoutAndClosesWhereItIsOpen) {
    make();
    selection->flags().isOverlayShown = true;
    // The result is the new state: true when the call opened the editor, false when it closed it.
    EXPECT_TRUE(selection->toggleEditor());
    EXPECT_TRUE(selection->isEditing());
    EXPECT_FALSE(selection->flags().isOverlayShown);
    EXPECT_TRUE(overlayOf("Coding").isEditing());

    selection->flags().isOverlayShown = true;
    EXPECT_FALSE(selection->toggleEditor());
    EXPECT_FALSE(selection->isEditing());
    EXPECT_FALSE(selection->flags().isOverlayShown);
    EXPECT_FALSE(overlayOf("Coding").isEditing());

    // Opened on another layout, the open editor closes first.
    selection->openEditor();
    // Setting the name in the store does not move an open editor, so the editor is still on
    // "Coding" when openEditor() runs again.
    selection->layouts().setCurrentLayoutName("Writing");
    selection->openEditor();
    EXPECT_FALSE(overlayOf("Coding").isEditing());
    EXPECT_TRUE(overlayOf("Writing").isEditing());

    // The current layout changed under an open editor: closing closes that editor.
    selection->layouts().setCurrentLayoutName("Default");
    selection->closeEditor();
    EXPECT_FALSE(overlayOf("Writing").isEditing());
    EXPECT_FALSE(selection->isEditing());
}

TEST_F(LayoutSelectionTest, ClosingTheEditorStopsTheCurrentLayoutEvenTheFallback) {
    make();
    // No layout has this name, so currentLayout() gives the fallback.
    selection->layouts().setCurrentLayoutName("Nowhere");
    // Its overlay is inspected at the end, so openEditor() and closeEditor() must act on this same
    // fallback and not on one built anew for each call.
    auto fallback = selection->currentLayout();
    selection->openEditor();
    selection->flags().isOverlayShown = true;

    selection->closeEditor();

    EXPECT_FALSE(selection->isEditing());
    EXPECT_FALSE(selection->flags().isOverlayShown);
    EXPECT_EQ(FakeOverlayFactory::of(fallback->layoutWindow).calls(),
              (std::vector<std::string>{"startEditing", "stopEditing"}));
    // The stored layouts, "Default" among them, must not receive calls meant for the fallback.
    for (const auto& [name, layout] : selection->layouts().layouts()) {
        EXPECT_TRUE(overlayOf(name).calls().empty()) << name;
    }
}

TEST_F(LayoutSelectionTest, AChoiceMovesTheOpenEditorAndIsRememberedForThePointersPlace) {
    for (const bool editorOpen : {false, true}) {
        SCOPED_TRACE(editorOpen ? "editor open" : "editor closed");
        // The explicit "[]" matters on the second pass: without it the selection would load the
        // "Default" that the first pass saved.
        make("[]");
        if (editorOpen) selection->openEditor();
        // isChoosing() is sampled while the signal is being sent, because it is false again by the
        // time choose() returns.
        std::vector<bool> choosingAtSelection;
        QObject::connect(&selection->selected(), &ActualSelectedLayout::selectedLayoutChanged,
                         [&] { choosingAtSelection.push_back(selection->isChoosing()); });

        // applyChoice() updates the store, the preferences and the open editor but leaves the
        // mirror to the picker. choose() also sets the mirror, which is why exactly one signal is
        // recorded below.
        selection->applyChoice("Writing");
        EXPECT_EQ(selection->layouts().currentLayoutName(), "Writing");
        EXPECT_EQ(selection->selected().selectedLayout(), "Coding") << "the picker's own";
        EXPECT_EQ(selection->preferences().layoutForCurrentSpace(), "Writing");
        EXPECT_EQ(selection->isEditing(), editorOpen);
        EXPECT_FALSE(overlayOf("Coding").isEditing());
        EXPECT_EQ(overlayOf("Writing").isEditing(), editorOpen);

        selection->choose("Default");
        EXPECT_EQ(selection->layouts().currentLayoutName(), "Default");
        EXPECT_EQ(selection->selected().selectedLayout(), "Default");
        EXPECT_EQ(selection->preferences().layoutForCurrentSpace(), "Default");
        EXPECT_EQ(overlayOf("Default").isEditing(), editorOpen);
        EXPECT_EQ(choosingAtSelection, std::vector<bool>{true});
        EXPECT_FALSE(selection->isChoosing());
        // The second choice replaced the first under the same key, so the file holds one pair and
        // not two.
        EXPECT_EQ(folder.read(preferencesFile), R"([{"screen":0,"space":3},"Default"])");
    }
}

TEST_F(LayoutSelectionTest, ACreatedLayoutIsRememberedForThePointersPlaceAndARefusedOneIsNot) {
    // This place already has a choice, which creating a layout has to overwrite.
    make(R"([{"screen":0,"space":3},"Writing"])");
    ASSERT_TRUE(selection->createLayout("Fresh"));
    EXPECT_EQ(selection->layouts().currentLayoutName(), "Fresh");
    EXPECT_EQ(selection->selected().selectedLayout(), "Fresh");
    EXPECT_EQ(selection->pickedLayoutName(), "Fresh");
    EXPECT_EQ(folder.read(preferencesFile), R"([{"screen":0,"space":3},"Fresh"])");

    // One name is already taken and the other is empty. Both must be refused before the current
    // layout or the stored choice changes.
    for (const char* refused : {"Coding", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(selection->createLayout(refused));
        EXPECT_EQ(selection->preferences().layoutForCurrentSpace(), "Fresh");
        EXPECT_EQ(selection->layouts().currentLayoutName(), "Fresh");
    }
}

TEST_F(LayoutSelectionTest, ARenamedLayoutStaysTheChoiceOfEveryPlaceThatChoseIt) {
    // "Coding" is chosen in two places with "Writing" between them, so the rename has to change
    // both matches, skip the other and keep the order of the pairs.
    const std::string chosen =
        R"([{"screen":0,"space":3},"Coding",{"screen":1,"space":3},"Writing",)"
        R"({"screen":1,"space":4},"Coding"])";
    make(chosen);
    ASSERT_EQ(selection->pickedLayoutName(), "Coding");

    // Refused or unknown: the choices and their file stay.
    EXPECT_FALSE(selection->renameLayout("Coding", "Writing"));
    EXPECT_FALSE(selection->renameLayout("Coding", ""));
    EXPECT_FALSE(selection->renameLayout("Missing", "Other"));
    // The text is compared byte for byte, so a refused rename may not alter even one of the
    // matching pairs.
    EXPECT_EQ(folder.read(preferencesFile), chosen);

    // The popup passes the mirror's own name, which the store changes on the way.
    selection->selected().setSelectedLayout("Coding");
    // The old name has to stay usable until the choices are rewritten, or the two "Coding" entries
    // would no longer be found.
    ASSERT_TRUE(selection->renameLayout(selection->selected().selectedLayout(), "Code"));
    EXPECT_EQ(folder.read(preferencesFile),
              R"([{"screen":0,"space":3},"Code",{"screen":1,"space":3},"Writing",)"
              R"({"screen":1,"space":4},"Code"])");
    EXPECT_EQ(selection->pickedLayoutName(), "Code");
    EXPECT_EQ(selection->layoutForMonitor(0)->name, "Code") << "no fallback";
    EXPECT_EQ(selection->layoutForMonitor(1)->name, "Writing");
}

}  // namespace
}  // namespace zelvaro
