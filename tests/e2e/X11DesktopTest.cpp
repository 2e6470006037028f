/*
 * Runs an X11Backend against X servers started for the tests and checks what it answers and
 * reports. A test starts a TestDesktop, connects a backend to its display and, where reports
 * matter, attaches BackendEvents before it changes anything. The change is then made through the
 * harness or the backend, and waitUntil polls a counter or a query until it has come through.
 * Screen frames and the pointer have y growing upward from the primary's bottom edge, while window
 * frames have y growing downward from the top, so the expected numbers differ in kind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/harness/BackendEvents.h"
#include "e2e/harness/TestDesktop.h"
#include "platform/Console.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11DesktopSpaces.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11SessionSupport.h"
#include "platform/x11/X11WindowServer.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro::e2e {
namespace {

// Keeps the order of the input, so comparing the result also checks that the primary comes first.
std::vector<std::string> idsOf(const std::vector<Screen>& screens) {
    std::vector<std::string> ids;
    for (const Screen& screen : screens) ids.push_back(screen.id);
    return ids;
}

// GoogleTest builds a new fixture for each test, so panels, windows and desktop switches of one
// test do not reach the next. Backends are locals of the test bodies and are gone before desktop_
// is destroyed.
class X11DesktopTest : public ::testing::Test {
  protected:
    X11DesktopTest()
        : desktop_(
              {.windowManager = WindowManager::openbox, .monitors = TestDesktop::twoMonitors()}) {}

    TestDesktop desktop_;
};

TEST_F(X11DesktopTest, ScreensArePrimaryFirstInGlobalCoordinatesLessThePanels) {
    X11Backend backend(desktop_.display().c_str());
    // A backend that observes screen changes keeps what it read until the server announces a
    // change; it must see the panels as soon as the window manager has taken them into account.
    X11Backend watching(desktop_.display().c_str());
    BackendEvents events;
    events.attach(watching);
    std::vector<Screen> screens = backend.screens().screens();
    ASSERT_EQ(idsOf(screens), (std::vector<std::string>{"Left", "Right"}));
    // Global y grows upward from the primary's bottom edge: the taller monitor reaches below it.
    EXPECT_EQ(screens[0].frame, (Frame{0, 0, 1440, 900}));
    // Both monitors have their top at X's y 0, so the right one's bottom edge lies at 900 - 1080 =
    // -180.
    EXPECT_EQ(screens[1].frame, (Frame{1440, -180, 1920, 1080}));
    EXPECT_EQ(screens[0].visibleFrame, screens[0].frame);
    // This first read gives the watching backend a work area without panels to keep; the last
    // check of the test then shows that it was replaced.
    EXPECT_EQ(watching.screens().screens()[0].visibleFrame, screens[0].frame);

    // A 30-pixel panel at the bottom of the left monitor: the strut counts from the bottom of
    // the whole screen and spans only the left monitor. One at the top of the right monitor.
    desktop_.createPanel({0, 870, 1440, 30}, {0, 0, 0, 1080 - 870, 0, 0, 0, 0, 0, 0, 0, 1439});
    // The strut lists left, right, top and bottom, then a start and an end for each side. Here it
    // is 40 at the top from x 1440 to 3359, the last pixel column of the right monitor (1440 +
    // 1920 - 1).
    desktop_.createPanel({1440, 0, 1920, 40}, {0, 0, 40, 0, 0, 0, 0, 0, 1440, 3359, 0, 0});
    // The bottom strut of 210 reaches up to y 870 on a screen 1080 high, which takes 30 pixels of
    // the left monitor: y starts at 30 and 870 remain. A panel at the top leaves y at -180 and
    // only shortens the height, 1080 - 40 = 1040.
    const std::vector<Frame> visible{{0, 30, 1440, 870}, {1440, -180, 1920, 1040}};
    const auto visibleFrames = [](const std::vector<Screen>& all) {
        std::vector<Frame> frames;
        for (const Screen& screen : all) frames.push_back(screen.visibleFrame);
        return frames;
    };
    screens = backend.screens().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(visibleFrames(screens), visible);
    EXPECT_EQ(screens[1].frame, (Frame{1440, -180, 1920, 1080}));
    EXPECT_TRUE(waitUntil([&] { return visibleFrames(watching.screens().screens()) == visible; }));
}

TEST_F(X11DesktopTest, TheMainScreenHoldsTheActiveWindow) {
    X11Backend backend(desktop_.display().c_str());
    // Nothing has focus yet: the primary.
    EXPECT_EQ(backend.screens().mainScreen().value().id, "Left");
    // Waits for the window manager to name the window active on the root window, because focus
    // arrives some time after the client has started; asking for the main screen earlier could
    // still give the previous one.
    const auto activates = [&](const TestWindow& window) {
        return waitUntil([&] {
            const auto active =
                desktop_.property32(desktop_.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
            return !active.empty() && active.front() == window.client;
        });
    };
    // New windows get the focus.
    ASSERT_TRUE(activates(desktop_.startClient({"xlogo", "-geometry", "200x150+2000+300"})));
    // The window's x of 2000 lies past 1440, where the right monitor begins.
    EXPECT_EQ(backend.screens().mainScreen().value().id, "Right");
    ASSERT_TRUE(activates(desktop_.startClient({"xlogo", "-geometry", "200x150+300+300"})));
    EXPECT_EQ(backend.screens().mainScreen().value().id, "Left");
}

TEST_F(X11DesktopTest, MonitorsAddedAndRemovedAreReported) {
    X11Backend backend(desktop_.display().c_str());
    BackendEvents events;
    events.attach(backend);
    desktop_.setMonitors({TestDesktop::twoMonitors().front()});
    // Waiting for exactly 1, and for 2 below, also requires that one change of the layout is not
    // counted several times.
    ASSERT_TRUE(waitUntil([&] { return events.screenChanges == 1; }));
    EXPECT_EQ(idsOf(backend.screens().screens()), (std::vector<std::string>{"Left"}));
    desktop_.setMonitors(TestDesktop::twoMonitors());
    ASSERT_TRUE(waitUntil([&] { return events.screenChanges == 2; }));
    EXPECT_EQ(idsOf(backend.screens().screens()), (std::vector<std::string>{"Left", "Right"}));
}

// A panel that comes or changes its strut changes the work area the sections are laid out in:
// observers hear of it as of a change of monitors.
TEST_F(X11DesktopTest, WorkAreaChangesAreReported) {
    X11Backend backend(desktop_.display().c_str());
    BackendEvents events;
    events.attach(backend);
    const xcb_window_t panel =
        desktop_.createPanel({0, 0, 1440, 27}, {0, 0, 27, 0, 0, 0, 0, 0, 0, 1439, 0, 0});
    ASSERT_TRUE(waitUntil([&] { return events.screenChanges == 1; }));
    // 900 - 27 = 873; y stays 0 because the panel takes its space from the top.
    EXPECT_EQ(backend.screens().screens()[0].visibleFrame, (Frame{0, 0, 1440, 873}));

    // Only the property changes, the panel window stays 27 high: the expected 900 - 40 = 860 can
    // come from the strut alone.
    const std::uint32_t strut[] = {0, 0, 40, 0, 0, 0, 0, 0, 0, 1439, 0, 0};
    xcb_change_property(desktop_.connection(), XCB_PROP_MODE_REPLACE, panel,
                        desktop_.atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
    // xcb buffers requests, so the change has to be pushed to the server before waiting for its
    // effect.
    desktop_.sync();
    ASSERT_TRUE(waitUntil([&] { return events.screenChanges == 2; }));
    EXPECT_EQ(backend.screens().screens()[0].visibleFrame, (Frame{0, 0, 1440, 860}));
    // The right monitor has no panel: its work area is its frame.
    EXPECT_EQ(backend.screens().screens()[1].visibleFrame, backend.screens().screens()[1].frame);
}

TEST_F(X11DesktopTest, DesktopSwitchesAreReported) {
    X11Backend backend(desktop_.display().c_str());
    BackendEvents events;
    events.attach(backend);
    EXPECT_EQ(backend.spaces().currentSpaceId(), 0);
    // Starting from desktop 0, going to 2 and then to 1 makes each step a real change.
    for (std::uint32_t desktop : {2u, 1u}) {
        // Compares with the count before the switch, so a switch that is reported more than once
        // does not fail the test.
        const int before = events.spaceChanges;
        desktop_.switchDesktop(desktop);
        ASSERT_TRUE(waitUntil([&] { return events.spaceChanges > before; }));
        EXPECT_EQ(backend.spaces().currentSpaceId(), desktop);
    }
}

// Windows on another desktop are unmapped: their moves are no drags.
TEST_F(X11DesktopTest, WindowsOnAnotherDesktopGiveNoMoves) {
    const TestWindow window = desktop_.startClient({"xlogo", "-geometry", "200x150+300+300"});
    X11Backend backend(desktop_.display().c_str());
    BackendEvents events;
    events.attach(backend);
    desktop_.switchDesktop(1);
    ASSERT_TRUE(waitUntil([&] { return backend.spaces().currentSpaceId() == 1; }));
    backend.windowServer().setFrame({window.client}, {500, 200, 300, 200});
    // The move has to be finished while the window is still hidden; if it were carried out after
    // the switch back, it would be a move of a visible window.
    ASSERT_TRUE(waitUntil([&] {
        return desktop_.outerFrame(window.client) == Rect{500, 200, 300, 200};
    }));
    desktop_.switchDesktop(0);
    ASSERT_TRUE(waitUntil([&] { return backend.spaces().currentSpaceId() == 0; }));
    // The same kind of move on the visible desktop is reported, which shows that the observer does
    // follow this window.
    backend.windowServer().setFrame({window.client}, {600, 200, 300, 200});
    ASSERT_TRUE(waitUntil([&] { return events.moves.size() == 1; }));
    EXPECT_EQ(events.moves.front(), ClientWindow{window.client});
}

TEST_F(X11DesktopTest, CoordinatesAreInPointsAtADevicePixelRatioOfTwo) {
    X11Backend backend(desktop_.display().c_str(), 2.0);
    const std::vector<Screen> screens = backend.screens().screens();
    ASSERT_EQ(screens.size(), 2u);
    // Device pixels are halved, 1440x900 to 720x450; the right monitor's y becomes 450 - 540 =
    // -90.
    EXPECT_EQ(screens[0].frame, (Frame{0, 0, 720, 450}));
    EXPECT_EQ(screens[1].frame, (Frame{720, -90, 960, 540}));

    desktop_.movePointer(200, 300);
    // Device y 300 is 150 points from the top, and 450 - 150 = 300 from the bottom: the equal
    // numbers are a coincidence of the flip.
    EXPECT_EQ(backend.pointer().mouseLocation(), (Point{100, 300}));

    const TestWindow window = desktop_.startClient({"xlogo", "-geometry", "200x150+300+300"});
    // Window frames are scaled but not flipped: 50, 40 in points is 100, 80 in pixels from the top
    // left.
    backend.windowServer().setFrame({window.client}, {50, 40, 300, 200});
    ASSERT_TRUE(waitUntil([&] {
        return desktop_.outerFrame(window.client) == Rect{100, 80, 600, 400};
    })) << "now at "
        << ::testing::PrintToString(desktop_.outerFrame(window.client));
    EXPECT_EQ(backend.windowServer().windowBounds({window.client}).bounds,
              (WindowRect{50, 40, 300, 200}));
    // The size is given in points too, and the top left corner must stay at 100, 80.
    backend.windowServer().setSize({window.client}, {150, 100});
    ASSERT_TRUE(waitUntil([&] {
        return desktop_.outerFrame(window.client) == Rect{100, 80, 300, 200};
    }));
}

// Uses no fixture, since each case needs a different server. The inner scopes end one server and
// its backend before the next is started.
TEST(X11TrustTest, TrustNeedsAServerWithAWindowManager) {
    {
        TestDesktop managed({.windowManager = WindowManager::openbox, .monitors = {}});
        X11Backend backend(managed.display().c_str());
        EXPECT_TRUE(backend.sessionSupport().isSupportedSession());
    }
    {
        TestDesktop bare({.windowManager = WindowManager::none, .monitors = {}});
        X11Backend backend(bare.display().c_str());
        // The connection itself works here, so the refusal below is due to the absent window
        // manager.
        EXPECT_TRUE(backend.isConnected());
        EXPECT_FALSE(backend.sessionSupport().isSupportedSession());
    }
    // No server at all: everything answers with nothing.
    X11Backend backend(":65000");
    EXPECT_FALSE(backend.isConnected());
    EXPECT_FALSE(backend.sessionSupport().isSupportedSession());
    EXPECT_TRUE(backend.screens().screens().empty());
    EXPECT_FALSE(backend.screens().mainScreen().has_value());
    EXPECT_FALSE(backend.spaces().currentSpaceId().has_value());
    EXPECT_NE(backend.windowServer().windowNumber({0x400001}).errorCode, 0);
    EXPECT_EQ(backend.pointer().pressedMouseButtons(), 0u);
}

TEST(X11ConnectionTest, ALostServerIsReportedOnce) {
    TestDesktop desktop({.windowManager = WindowManager::none, .monitors = {}});
    X11Backend backend(desktop.display().c_str());
    BackendEvents events;
    events.attach(backend);
    int lost = 0;
    // Takes the place of the default handling, which ends the program and would take the test run
    // with it.
    backend.connection().setConnectionLostHandler([&] { ++lost; });
    desktop.killServer();
    ASSERT_TRUE(waitUntil([&] { return lost > 0; }));
    // Queries after the loss answer with nothing and report nothing more.
    EXPECT_TRUE(backend.screens().screens().empty());
    EXPECT_EQ(backend.windowServer().setSize({0x400001}, {10, 10}) != 0, true);
    // The condition is never true, so this simply gives a second report 50 ms to come in before
    // the count is checked.
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(lost, 1);
}

TEST(X11ConnectionDeathTest, ByDefaultALostServerEndsTheProgramWithOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, which the "threadsafe" style starts by executing the
    // test program anew. The test passes if the child exits with code 1 and its standard error
    // matches the text. If the loss does not end the program within 10 seconds, the child reaches
    // exit(0) and the test fails instead of hanging.
    EXPECT_EXIT(
        {
            // The line goes to standard output; death tests match standard error.
            Console::setSink(
                [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
            TestDesktop desktop({.windowManager = WindowManager::none, .monitors = {}});
            X11Backend backend(desktop.display().c_str());
            // The exit skips the desktop's clean-up; its folder goes now.
            std::filesystem::remove_all(desktop.logDirectory());
            desktop.killServer();
            waitUntil([] { return false; }, std::chrono::seconds(10));
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "Lost the connection to the X server");
}

}  // namespace
}  // namespace zelvaro::e2e
