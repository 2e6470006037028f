#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "e2e/harness/BackendEvents.h"
#include "e2e/harness/HintedClient.h"
#include "e2e/harness/TestDesktop.h"
#include "platform/x11/X11ActiveWindow.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11WindowServer.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro::e2e {
namespace {

// xterm's resize increments with its default font.
constexpr std::int32_t xtermWidthStep = 6;
constexpr std::int32_t xtermHeightStep = 13;

// Less than a step smaller than wanted, and centred in it: the gap is shared.
bool centredWithinStep(const Rect& actual, const Rect& wanted, std::int32_t widthStep,
                       std::int32_t heightStep) {
    return actual.x == wanted.x + (wanted.width - actual.width) / 2 &&
           actual.y == wanted.y + (wanted.height - actual.height) / 2 &&
           actual.width <= wanted.width && actual.width > wanted.width - widthStep &&
           actual.height <= wanted.height && actual.height > wanted.height - heightStep;
}

class X11PlacementTest : public ::testing::TestWithParam<WindowManager> {
  protected:
    X11PlacementTest()
        : desktop_({.windowManager = GetParam(), .monitors = TestDesktop::twoMonitors()}),
          backend_(desktop_.display().c_str()) {}

    TestDesktop desktop_;
    X11Backend backend_;
};

TEST_P(X11PlacementTest, MoveAndResizeFillsTheRequestedFrameOnEitherMonitor) {
    struct Case {
        std::vector<std::string> program;
        Rect target;  // outer frame, root pixels (accessibility points at ratio 1)
        bool increments;
    };
    const std::vector<Case> cases = {
        {{"xlogo", "-geometry", "200x150+300+300"}, {100, 80, 600, 400}, false},
        {{"xlogo", "-geometry", "200x150+300+300"}, {1440 + 200, 100, 960, 540}, false},
        {{"xterm", "-geometry", "40x10+300+300"}, {50, 60, 700, 500}, true},
        {{"xterm", "-geometry", "40x10+300+300"}, {1440 + 300, 200, 800, 600}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.front() + " to " + ::testing::PrintToString(c.target));
        const TestWindow window = desktop_.startClient(c.program);
        const SetFrameResult result = backend_.windowServer().setFrame(
            {window.client}, {double(c.target.x), double(c.target.y), double(c.target.width),
                              double(c.target.height)});
        EXPECT_EQ(result.positionError, 0);
        EXPECT_EQ(result.sizeError, 0);
        const bool placed = waitUntil([&] {
            const auto outer = desktop_.outerFrame(window.client);
            if (!outer) return false;
            return c.increments
                       ? centredWithinStep(*outer, c.target, xtermWidthStep, xtermHeightStep)
                       : *outer == c.target;
        });
        EXPECT_TRUE(placed) << "now at "
                            << ::testing::PrintToString(desktop_.outerFrame(window.client));
        // The backend reads back what the server has.
        const auto outer = desktop_.outerFrame(window.client).value_or(Rect{});
        const WindowBoundsResult bounds = backend_.windowServer().windowBounds({window.client});
        EXPECT_EQ(bounds.status, WindowBoundsResult::Status::ok);
        EXPECT_EQ(bounds.bounds, (WindowRect{double(outer.x), double(outer.y), double(outer.width),
                                             double(outer.height)}));
        desktop_.destroyWindow(window);
    }
}

// Under every window manager: restoring waits for its notifications, while the event loop
// goes on.
class X11RestoringPlacementTest : public X11PlacementTest {};

TEST_P(X11RestoringPlacementTest, AMaximizedOrFullscreenWindowIsRestoredAndPlaced) {
    BackendEvents events;
    events.attach(backend_);
    const auto fullscreen = [&](xcb_window_t client) {
        const auto state = desktop_.property32(client, "_NET_WM_STATE", XCB_ATOM_ATOM);
        return std::count(state.begin(), state.end(), desktop_.atom("_NET_WM_STATE_FULLSCREEN")) >
               0;
    };
    for (const bool makeFullscreen : {false, true}) {
        SCOPED_TRACE(makeFullscreen ? "fullscreen" : "maximized");
        const TestWindow window = desktop_.startClient({"xlogo", "-geometry", "200x150+300+300"});
        if (makeFullscreen) {
            // As a player's F11 asks for it: add, from an application.
            desktop_.control().sendRootMessage(
                window.client, "_NET_WM_STATE",
                {1, desktop_.atom("_NET_WM_STATE_FULLSCREEN"), 0, 1});
            desktop_.sync();
            // The state is written before the frame grows to the monitor.
            ASSERT_TRUE(waitUntil([&] {
                const auto outer = desktop_.outerFrame(window.client);
                return fullscreen(window.client) && outer && outer->width >= 1440;
            })) << "now at "
                << ::testing::PrintToString(desktop_.outerFrame(window.client));
        } else {
            desktop_.maximize(window.client);
            ASSERT_TRUE(waitUntil([&] { return desktop_.isMaximized(window.client); }));
        }
        backend_.connection().readNow();
        const int movesBefore = events.movesOf({window.client});
        // Onto the other monitor; xfwm4 keeps a window restored there at the monitors' seam
        // (x 1411, as it did when placements waited on the main thread), so there it stays
        // on its monitor.
        const Rect target = GetParam() == WindowManager::xfwm4 ? Rect{100, 100, 800, 500}
                                                               : Rect{1440 + 100, 100, 800, 500};
        const WindowRect asked{double(target.x), double(target.y), double(target.width),
                               double(target.height)};
        EXPECT_EQ(backend_.windowServer().setFrame({window.client}, asked).positionError, 0);
        // Until the window manager has answered, the window is reported where it was asked
        // to go, as a snap that follows expects.
        EXPECT_EQ(backend_.windowServer().windowBounds({window.client}).bounds, asked);
        EXPECT_TRUE(waitUntil([&] { return desktop_.outerFrame(window.client) == target; }))
            << "now at " << ::testing::PrintToString(desktop_.outerFrame(window.client));
        // PekWM does not restore a window at another client's request: it is placed at the
        // deadline, still marked as it was.
        if (GetParam() != WindowManager::pekwm) {
            EXPECT_FALSE(desktop_.isMaximized(window.client));
            EXPECT_FALSE(fullscreen(window.client));
        }
        // Every notification of the restoring and the placement has been handled: the
        // window manager's moves while the placement was under way (restoring the window,
        // placing it in steps) come as one, which a snap's guard absorbs.
        backend_.connection().readNow();
        EXPECT_TRUE(waitUntil([&] {
            return !backend_.windowServer().isPlacing({window.client}) &&
                   events.movesOf({window.client}) > movesBefore;
        }));
        // FVWM3, and WindowMaker when the machine is busy, may still move a restored
        // fullscreen frame after they have answered.
        if (GetParam() != WindowManager::fvwm3 && GetParam() != WindowManager::wmaker) {
            EXPECT_EQ(events.movesOf({window.client}) - movesBefore, 1);
        }
        desktop_.destroyWindow(window);
    }
}

// Zelvaro never places its own windows; they are told by _NET_WM_PID.
TEST_P(X11PlacementTest, OnlyThisProcesssWindowsCountAsOwn) {
    X11ActiveWindow active(backend_.connection());
    const TestWindow logo = desktop_.startClient({"xlogo", "-geometry", "200x150+300+300"});
    EXPECT_FALSE(active.isOwnWindow({logo.client}));

    xcb_connection_t* c = desktop_.connection();
    const auto windowWithPid = [&](std::optional<std::uint32_t> pid) {
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, desktop_.root(), 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (pid) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, desktop_.atom("_NET_WM_PID"),
                                XCB_ATOM_CARDINAL, 32, 1, &*pid);
        }
        desktop_.sync();
        return ClientWindow{window};
    };
    const auto self = static_cast<std::uint32_t>(getpid());
    EXPECT_TRUE(active.isOwnWindow(windowWithPid(self)));
    EXPECT_FALSE(active.isOwnWindow(windowWithPid(self + 1)));
    EXPECT_FALSE(active.isOwnWindow(windowWithPid(std::nullopt)));
    // A window that has gone is no one's.
    const ClientWindow gone = windowWithPid(self);
    xcb_destroy_window(c, gone.xid);
    desktop_.sync();
    EXPECT_FALSE(active.isOwnWindow(gone));
}

TEST_P(X11PlacementTest, AWindowThatIsGoneGivesBadWindowEverywhere) {
    const TestWindow window = desktop_.startClient({"xlogo", "-geometry", "200x150+300+300"});
    BackendEvents events;
    events.attach(backend_);
    ASSERT_TRUE(desktop_.beginTitleBarDrag(window));
    ASSERT_TRUE(waitUntil([&] { return events.movesOf({window.client}) > 0; }));
    desktop_.releaseButton(1);
    // Gone between the notification and the requests.
    desktop_.destroyWindow(window);
    constexpr WindowErrorCode badWindow = 3;
    const ClientWindow element{window.client};
    EXPECT_EQ(backend_.windowServer().windowNumber(element).errorCode, badWindow);
    EXPECT_FALSE(backend_.windowServer().windowNumber(element).number.has_value());
    EXPECT_EQ(backend_.windowServer().windowBounds({window.client}).status,
              WindowBoundsResult::Status::noWindowInfo);
    const SetFrameResult result = backend_.windowServer().setFrame(element, {10, 10, 300, 200});
    EXPECT_EQ(result.positionError, badWindow);
    EXPECT_EQ(result.sizeError, badWindow);
    EXPECT_EQ(backend_.windowServer().setSize(element, {300, 200}), badWindow);
    // The backend goes on working.
    const TestWindow next = desktop_.startClient({"xlogo", "-geometry", "200x150+300+300"});
    EXPECT_EQ(backend_.windowServer().windowNumber({next.client}).number,
              ClientWindow{next.client});
}

// What is kept of a dragged window (read at the drag's first move, so that the snap need not
// wait for the server) follows its frame, and goes as soon as the window changes otherwise.
TEST_P(X11PlacementTest, BoundsKeptOfADraggedWindowFollowItAndGoWithAResize) {
    const TestWindow window = desktop_.startClient({"xlogo", "-geometry", "300x200+200+200"});
    BackendEvents events;
    events.attach(backend_);
    const auto bounds = [&] { return backend_.windowServer().windowBounds({window.client}); };
    const auto outer = [&] {
        const Rect r = desktop_.outerFrame(window.client).value();
        return backend_.screens().coordinateSpace().toWindowRect({r.x, r.y, r.width, r.height});
    };
    const auto agree = [&] {
        const WindowBoundsResult now = bounds();
        return now.status == WindowBoundsResult::Status::ok && now.bounds == outer();
    };

    ASSERT_TRUE(desktop_.beginTitleBarDrag(window));
    ASSERT_TRUE(waitUntil([&] { return events.movesOf({window.client}) > 0; }));
    for (int step = 0; step < 4; ++step) {
        const int before = events.movesOf({window.client});
        ASSERT_TRUE(desktop_.dragStep(window, 9, 4));
        // Read once every move has been handled: the notifications are what moves it.
        ASSERT_TRUE(waitUntil([&] {
            return events.movesOf({window.client}) > before &&
                   !backend_.connection().isHoldingOff();
        }));
        EXPECT_TRUE(agree()) << "kept " << ::testing::PrintToString(bounds().bounds) << ", server "
                             << ::testing::PrintToString(outer());
    }
    desktop_.releaseButton(1);

    // The client's own resize request, which the window manager grants.
    const std::uint32_t size[] = {240, 160};
    xcb_configure_window(desktop_.connection(), window.client,
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    desktop_.sync();
    ASSERT_TRUE(waitUntil([&] { return desktop_.clientRect(window.client)->width == 240; }));
    EXPECT_TRUE(waitUntil(agree)) << "kept " << ::testing::PrintToString(bounds().bounds)
                                  << ", server " << ::testing::PrintToString(outer());
}

// The engine gives a dragged window its earlier size back while the user still drags it.
TEST_P(X11PlacementTest, AResizeDuringTheWindowManagersMoveHolds) {
    for (const bool withPosition : {false, true}) {
        SCOPED_TRACE(withPosition ? "setFrame" : "setSize");
        const TestWindow window = desktop_.startClient({"xlogo", "-geometry", "300x200+200+200"});
        ASSERT_TRUE(desktop_.beginTitleBarDrag(window));
        ASSERT_TRUE(desktop_.dragStep(window, 10, 5));
        const Rect before = desktop_.outerFrame(window.client).value();
        const Size smaller{180, 120};
        if (withPosition) {
            backend_.windowServer().setFrame(
                {window.client},
                {double(before.x + 40), double(before.y), smaller.width, smaller.height});
        } else {
            backend_.windowServer().setSize({window.client}, smaller);
        }
        const Rect resized{withPosition ? before.x + 40 : before.x, before.y, 180, 120};
        ASSERT_TRUE(waitUntil([&] { return desktop_.outerFrame(window.client) == resized; }))
            << "now at " << ::testing::PrintToString(desktop_.outerFrame(window.client));
        // The drag goes on with the window at its new size, following the pointer.
        for (int step = 0; step < 5; ++step) {
            ASSERT_TRUE(desktop_.dragStep(window, 8, 4))
                << "now at " << ::testing::PrintToString(desktop_.outerFrame(window.client));
        }
        desktop_.releaseButton(1);
        desktop_.sync();
        const Rect after = desktop_.outerFrame(window.client).value();
        EXPECT_EQ(after, (Rect{resized.x + 40, resized.y + 20, 180, 120}));
        EXPECT_EQ(backend_.pointer().pressedMouseButtons(), 0u);
        desktop_.destroyWindow(window);
    }
}

// A resize asked mid-drag for a place that would leave the pointer off the smaller window
// (its top edge kept while the pointer is far down the larger one) puts the pointer at the
// same fraction of the window instead; the drag goes on with the pointer over it.
TEST_P(X11PlacementTest, AResizeDuringTheMoveKeepsThePointerOverTheWindow) {
    const TestWindow window = desktop_.startClient({"xlogo", "-geometry", "300x200+200+200"});
    ASSERT_TRUE(desktop_.beginTitleBarDrag(window));
    ASSERT_TRUE(desktop_.dragStep(window, 10, 5));
    const Rect before = desktop_.outerFrame(window.client).value();
    // Far above and to the left: neither offset fits the new size.
    backend_.windowServer().setFrame({window.client},
                                     {double(before.x - 400), double(before.y - 300), 180, 120});
    const auto pointerOver = [&] {
        const auto outer = desktop_.outerFrame(window.client);
        const auto state = backend_.pointer().query();
        if (!state) return false;
        const DevicePoint at = state->position;
        return outer && outer->width == 180 && outer->height == 120 && at.x >= outer->x &&
               at.x < outer->x + outer->width && at.y >= outer->y &&
               at.y < outer->y + outer->height;
    };
    ASSERT_TRUE(waitUntil(pointerOver))
        << "now at " << ::testing::PrintToString(desktop_.outerFrame(window.client));
    for (int step = 0; step < 3; ++step) ASSERT_TRUE(desktop_.dragStep(window, 8, 4));
    EXPECT_TRUE(pointerOver());
    desktop_.releaseButton(1);
    desktop_.destroyWindow(window);
}

TEST_P(X11PlacementTest, MeasuresTheRoundTripOfAMoveAndResize) {
    const TestWindow window = desktop_.startClient({"xlogo", "-geometry", "200x150+300+300"});
    BackendEvents events;
    events.attach(backend_);
    std::vector<double> microseconds;
    for (int i = 0; i < 20; ++i) {
        const std::size_t before = events.moves.size();
        const Rect target{100 + 10 * (i % 2), 100, 400 + 2 * i, 300};
        const auto start = std::chrono::steady_clock::now();
        backend_.windowServer().setFrame(
            {window.client},
            {double(target.x), double(target.y), double(target.width), double(target.height)});
        ASSERT_TRUE(waitUntil([&] { return events.moves.size() > before; }));
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(events.moveTimes[before] - start).count());
        ASSERT_TRUE(waitUntil([&] { return desktop_.outerFrame(window.client) == target; }));
    }
    std::sort(microseconds.begin(), microseconds.end());
    std::cout << nameOf(GetParam()) << ": request to window-moved notification, median "
              << microseconds[microseconds.size() / 2] << " us, max " << microseconds.back()
              << " us\n";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, X11PlacementTest,
                         ::testing::Values(WindowManager::openbox, WindowManager::fluxbox),
                         [](const auto& info) { return nameOf(info.param); });

// A window kept to an aspect (a video player) asked into a section of another shape: as large
// as the section allows with that aspect, centred, never over the next section, whether the
// window manager keeps the aspect by shrinking the window or by growing it.
class X11AspectPlacementTest : public X11PlacementTest {};

TEST_P(X11AspectPlacementTest, AWindowKeptToAnAspectFitsInsideTheSectionCentred) {
    const Rect start{100, 100, 320, 180};
    std::vector<std::uint32_t> hints = sizeHints(pAspect, start);
    for (std::size_t i : {11u, 13u}) {
        hints[i] = 16;
        hints[i + 1] = 9;
    }
    const TestWindow player = hintedClient(desktop_, start, hints);
    ASSERT_NE(player.client, XCB_WINDOW_NONE);
    for (const Rect section : {Rect{0, 0, 720, 900}, Rect{720, 0, 720, 300}}) {
        SCOPED_TRACE(::testing::PrintToString(section));
        backend_.windowServer().setFrame(
            {player.client},
            {double(section.x), double(section.y), double(section.width), double(section.height)});
        // Taller than 16:9: as wide as the section; wider: as high. The gap is shared.
        const bool tall = section.width * 9 < section.height * 16;
        const auto fits = [&] {
            const auto outer = desktop_.outerFrame(player.client);
            const auto client = desktop_.clientRect(player.client);
            if (!outer || !client) return false;
            const std::int32_t left = outer->x - section.x;
            const std::int32_t right = section.x + section.width - (outer->x + outer->width);
            const std::int32_t above = outer->y - section.y;
            const std::int32_t below = section.y + section.height - (outer->y + outer->height);
            return left >= 0 && right >= 0 && above >= 0 && below >= 0 &&
                   std::abs(left - right) <= 1 && std::abs(above - below) <= 1 &&
                   (tall ? left + right <= 1 : above + below <= 1) &&
                   std::abs(client->width * 9 - client->height * 16) <= 16;
        };
        EXPECT_TRUE(waitUntil(fits))
            << "outer frame " << desktop_.outerFrame(player.client).value_or(Rect{}) << ", client "
            << desktop_.clientRect(player.client).value_or(Rect{});
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, X11AspectPlacementTest,
                         ::testing::Values(WindowManager::openbox, WindowManager::fluxbox,
                                           WindowManager::mutter, WindowManager::kwin),
                         [](const auto& info) { return nameOf(info.param); });

INSTANTIATE_TEST_SUITE_P(WindowManagers, X11RestoringPlacementTest,
                         ::testing::ValuesIn(x11test::allWindowManagers()),
                         [](const auto& info) { return nameOf(info.param); });

// A window that says it is maximized, on a desktop where nobody restores it (no window
// manager): the placement waits for its deadlines without holding the event loop, and
// places the window at the end.
TEST(X11PlacementDeadlineTest, AWindowNobodyRestoresIsPlacedAtTheDeadlineWhileEventsGoOn) {
    TestDesktop desktop({.windowManager = WindowManager::none, .monitors = {}});
    X11Backend backend(desktop.display().c_str());
    BackendEvents events;
    events.attach(backend);
    xcb_connection_t* c = desktop.connection();
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, desktop.root(), 300, 300, 200, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::uint32_t maximized[] = {desktop.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                       desktop.atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, desktop.atom("_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 2, maximized);
    xcb_map_window(c, window);
    desktop.sync();
    const Rect before{300, 300, 200, 150};
    ASSERT_EQ(desktop.outerFrame(window), before);

    const Rect target{100, 80, 600, 400};
    const SetFrameResult result = backend.windowServer().setFrame(
        {window},
        {double(target.x), double(target.y), double(target.width), double(target.height)});
    EXPECT_EQ(result.positionError, 0);
    EXPECT_EQ(result.sizeError, 0);
    // A timer and another notification on the same connection (a desktop switch) are handled
    // while the placement waits.
    std::optional<Rect> frameWhenTimerRan;
    QTimer::singleShot(0, [&] { frameWhenTimerRan = desktop.outerFrame(window); });
    const std::uint32_t secondDesktop = 1;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, desktop.root(),
                        desktop.atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &secondDesktop);
    desktop.sync();
    ASSERT_TRUE(waitUntil([&] { return frameWhenTimerRan && events.spaceChanges > 0; }));
    EXPECT_EQ(frameWhenTimerRan, before);
    EXPECT_TRUE(backend.windowServer().isPlacing({window}));
    EXPECT_EQ(desktop.outerFrame(window), before);

    EXPECT_TRUE(
        waitUntil([&] { return desktop.outerFrame(window) == target; }, std::chrono::seconds(5)))
        << "now at " << ::testing::PrintToString(desktop.outerFrame(window));
    EXPECT_TRUE(waitUntil([&] { return !backend.windowServer().isPlacing({window}); }));
    EXPECT_EQ(backend.windowServer().windowBounds({window}).bounds,
              (WindowRect{double(target.x), double(target.y), double(target.width),
                          double(target.height)}));
}

}  // namespace
}  // namespace zelvaro::e2e
