/*
 * Runs the observer through the shared engine fixture and checks both of its effects: the console
 * lines about applications, and the window moves that end in a hovered section or a snap. The
 * tests act on the simulated desktop and then read the console, the tracker or the window's
 * bounds.
 */
#include "engine/WindowObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace zelvaro {
namespace {

using testing::Contains;
using testing::ElementsAre;

using WindowObserverTest = EngineFixture;

TEST_F(WindowObserverTest, AnnouncesThatAllAppsAreObserved) {
    EXPECT_TRUE(desktop.isObserving());
    EXPECT_THAT(console.lines(), Contains("All apps are being observed for window movement."));
}

TEST_F(WindowObserverTest, LogsLaunchesAndExits) {
    // Drops the lines printed while the fixture was set up, since ElementsAre below accepts no
    // extra ones.
    console.clear();
    desktop.launchApplication("gedit (pid 4242)");
    desktop.destroyWindow(window);
    EXPECT_THAT(console.lines(),
                ElementsAre("Newly launched app is being observed: gedit (pid 4242)",
                            "App exited: Terminal"));
}

TEST_F(WindowObserverTest, OtherApplicationsTextIsPrintedWithItsControlsEscaped) {
    // A title could otherwise forge a line of Zelvaro's own or steer the terminal (CSI as
    // ESC [ and as the one C1 character).
    SimDesktop::WindowOptions options;
    options.title =
        "Editor\nLost the connection to the X server\x1b[2J\xc2\x9b"
        "1m\xff";
    const ClientWindow forged = desktop.createWindow({200, 200, 500, 400}, options);
    console.clear();
    desktop.launchApplication("evil\r(pid 1)");
    desktop.destroyWindow(forged);
    EXPECT_THAT(console.lines(), ElementsAre("Newly launched app is being observed: evil\\r(pid 1)",
                                             "App exited: Editor\\nLost the connection to the X "
                                             "server\\x1b[2J\\u009b1m\\xff"));
}

TEST_F(WindowObserverTest, MovesReachTheDragTracker) {
    desktop.pressModifier(modifierControl);
    dragFromTitleBar({overUpperRight});
    EXPECT_EQ(tracker().movingWindow(), window);
    ASSERT_NE(tracker().hoveredSectionWindow(), nullptr);
    EXPECT_EQ(tracker().hoveredSectionWindow()->sectionNumber(), 2);
}

TEST_F(WindowObserverTest, WindowOfALaterLaunchIsSnapped) {
    desktop.launchApplication("gedit (pid 4242)");
    // Replaces the fixture's window, so the snap and the bounds below concern the new one.
    window = desktop.createWindow({200, 200, 500, 400});
    snapTo(overLowerLeft);
    EXPECT_EQ(bounds(), lowerLeftTarget);
}

}  // namespace
}  // namespace zelvaro
