// New windows put where their application's last window was dropped, when the settings ask
// for it, and only where that layout and monitor are present.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"

namespace zelvaro {
namespace {

// Exercises the memory that ties an application to the section its window was last dropped in. A
// drop made with Control held writes a record, and a window opened later under the same
// application name is moved to the recorded section or left at its opening bounds. The fixture
// turns the option on and creates the terminal whose drops make the records; some tests write a
// record directly instead. The parameterised cases each invalidate one thing the record depends
// on, and the last test changes the set of monitors between recording and opening.
constexpr WindowRect openedAt{200, 150, 500, 350};

class SectionMemoryTest : public EngineFixture {
  protected:
    SectionMemoryTest() {
        settings.setPutNewWindowsWhereLastSnapped(true);
        terminal = desktop.createWindow(windowStart, {.title = "Shell", .application = "XTerm"});
    }

    // The button goes up while Control is still down, so the drop happens with the sections
    // showing; releasing the key first would test a different sequence. The flush delivers the
    // resulting move before a caller reads bounds.
    void dropTerminalIntoUpperRight() {
        desktop.pressModifier(modifierControl);
        desktop.dragWindow(terminal, titleBar, {overUpperRight});
        desktop.releaseButton();
        desktop.releaseModifier(modifierControl);
        desktop.flush();
    }

    ClientWindow open(const std::string& application) {
        const ClientWindow opened =
            desktop.openWindow(openedAt, {.title = "New", .application = application});
        // Placement reaches the window through queued events, so bounds read before this flush
        // could still be the opening ones.
        desktop.flush();
        return opened;
    }

    ClientWindow terminal;
};

TEST_F(SectionMemoryTest, ANewWindowGoesWhereItsApplicationWasLastDropped) {
    dropTerminalIntoUpperRight();
    ASSERT_EQ(*desktop.boundsOf(terminal), upperRightTarget);
    // The record holds application, layout, monitor identity, monitor position in the list and
    // section number. Here the identity is empty, the position is 0 and the section is 2, the
    // upper-right quarter.
    EXPECT_EQ(remembered.find("XTerm"), (RememberedSection{"XTerm", "Corners", "", 0, 2}));

    const ClientWindow second = open("XTerm");
    EXPECT_EQ(*desktop.boundsOf(second), upperRightTarget);
    // Another application's new window stays where it opened.
    const ClientWindow editor = open("Gedit");
    EXPECT_EQ(*desktop.boundsOf(editor), openedAt);

    // Placed as a drop places: dragged away, it gets the size it opened with back.
    desktop.advanceTime(1);
    desktop.dragWindow(second, {1000, 890}, {{900, 600}});
    desktop.releaseButton();
    desktop.flush();
    EXPECT_EQ(desktop.boundsOf(second)->size(), openedAt.size());
}

TEST_F(SectionMemoryTest, TheLatestDropWins) {
    dropTerminalIntoUpperRight();
    desktop.pressModifier(modifierControl);
    // The terminal now fills the upper-right quarter, so it is grabbed there: pointer heights run
    // upwards, and 890 on a 900-high screen is 10 px below its top edge.
    desktop.dragWindow(terminal, {1000, 890}, {overLowerLeft});
    desktop.releaseButton();
    desktop.releaseModifier(modifierControl);
    desktop.flush();
    ASSERT_EQ(*desktop.boundsOf(terminal), lowerLeftTarget);
    EXPECT_EQ(*desktop.boundsOf(open("XTerm")), lowerLeftTarget);
}

TEST_F(SectionMemoryTest, NothingIsRememberedOrPlacedWithTheOptionOff) {
    settings.setPutNewWindowsWhereLastSnapped(false);
    dropTerminalIntoUpperRight();
    EXPECT_FALSE(folder.exists("RememberedSections.json"));
    // Turning the option back on before opening shows that the earlier drop left no record in
    // memory either, not just no file.
    settings.setPutNewWindowsWhereLastSnapped(true);
    EXPECT_EQ(*desktop.boundsOf(open("XTerm")), openedAt);

    // A drop remembered before the option was turned off is not used while it is off.
    dropTerminalIntoUpperRight();
    settings.setPutNewWindowsWhereLastSnapped(false);
    EXPECT_EQ(*desktop.boundsOf(open("XTerm")), openedAt);
}

// After the drop, something the record names is no longer there.
enum class Absent { layoutRenamed, sectionGone, monitorAtThePositionNowNamed, excludedSince };

std::string nameOf(Absent what) {
    switch (what) {
        case Absent::layoutRenamed:
            return "LayoutRenamed";
        case Absent::sectionGone:
            return "SectionGone";
        case Absent::monitorAtThePositionNowNamed:
            return "MonitorAtThePositionNowNamed";
        case Absent::excludedSince:
            return "ExcludedSince";
    }
    // Reached only by a value outside the enumerators; it keeps every path returning a string.
    return "Unknown";
}

class SectionMemoryAbsentTest : public SectionMemoryTest,
                                public testing::WithParamInterface<Absent> {
  protected:
    // Runs after the drop, so the record already reads XTerm, Corners, no identity, position 0,
    // section 2. Each case breaks one condition for using it.
    void takeAway(Absent what) {
        switch (what) {
            case Absent::layoutRenamed:
                layouts->renameLayout("Corners", "Quarters");
                break;
            case Absent::sectionGone:
                // Replaces the record instead of shrinking the layout: Corners has two sections,
                // so number 3 names none.
                remembered.record({"XTerm", "Corners", "", 0, 3});
                break;
            case Absent::monitorAtThePositionNowNamed: {
                Screen named = SimDesktop::makeScreen("primary", {0, 0, 1440, 900});
                // Frame and list position stay as they were; only the connector is new, so a
                // record without an identity no longer matches the monitor at position 0.
                named.connector = "DP-1";
                desktop.setScreens({named});
                break;
            }
            case Absent::excludedSince:
                settings.addExcludedApplication("XTerm");
                break;
        }
    }
};

TEST_P(SectionMemoryAbsentTest, ANewWindowStaysWhereItOpened) {
    dropTerminalIntoUpperRight();
    takeAway(GetParam());
    const ClientWindow second = open("XTerm");
    EXPECT_EQ(*desktop.boundsOf(second), openedAt);
    // Unchanged bounds alone would not show whether the window had been wrongly marked as placed.
    EXPECT_FALSE(tracker().sizeFallback().placedWindows().contains(second));
}

INSTANTIATE_TEST_SUITE_P(Cases, SectionMemoryAbsentTest,
                         testing::Values(Absent::layoutRenamed, Absent::sectionGone,
                                         Absent::monitorAtThePositionNowNamed,
                                         Absent::excludedSince),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(SectionMemoryTest, AMonitorIsFoundByItsIdentityWhereverItIsNow) {
    Screen side = SimDesktop::makeScreen("side", {1440, 0, 1000, 800});
    side.connector = "HDMI-1";
    Screen primary = SimDesktop::makeScreen("primary", {0, 0, 1440, 900});
    primary.connector = "DP-1";
    desktop.setScreens({primary, side});
    // Position 1 is right for the current list but stale once the side monitor stands alone at
    // position 0, so only the connector can lead to it. Section 2 of its 1000 by 800 area is then
    // 500 by 400, starting at x 500.
    remembered.record({"XTerm", "Corners", "connector:HDMI-1", 1, 2});
    // The side monitor alone now, first in the list.
    side.frame = side.visibleFrame = {0, 0, 1000, 800};
    desktop.setScreens({side});
    EXPECT_EQ(*desktop.boundsOf(open("XTerm")), (WindowRect{500, 0, 500, 400}));

    // Gone: the window stays.
    desktop.setScreens({primary});
    // The remaining monitor has a different connector, and the window is not placed on it as a
    // substitute.
    EXPECT_EQ(*desktop.boundsOf(open("XTerm")), openedAt);
}

}  // namespace
}  // namespace zelvaro
