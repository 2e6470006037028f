#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <optional>
#include <vector>

#include "e2e/harness/BackendEvents.h"
#include "e2e/harness/TestDesktop.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11EventMonitors.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11WindowObserver.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

namespace zelvaro::e2e {
namespace {

constexpr std::uint32_t keysymControlL = 0xffe3;
constexpr std::uint32_t keysymAltL = 0xffe9;
constexpr std::uint32_t keysymSuperL = 0xffeb;
constexpr std::uint32_t keysymShiftL = 0xffe1;
constexpr std::uint32_t keysymCapsLock = 0xffe5;

class X11ObservationTest : public ::testing::TestWithParam<WindowManager> {
  protected:
    X11ObservationTest() : desktop_({.windowManager = GetParam(), .monitors = {}}) {}

    TestDesktop desktop_;
};

TEST_P(X11ObservationTest, TitleBarDragReportsMovesOfThatWindowAndOneMouseUp) {
    TestWindow other = desktop_.startClient({"xlogo", "-geometry", "200x150+600+400"});
    TestWindow dragged = desktop_.startClient({"xlogo", "-geometry", "200x150+100+100"});
    X11Backend backend(desktop_.display().c_str());
    BackendEvents events;
    events.attach(backend);

    ASSERT_TRUE(desktop_.beginTitleBarDrag(dragged));
    // Every step is reported once the backend has read it (moves that queue up unread are
    // reported as the last of them).
    for (int step = 0; step < 10; ++step) {
        const int before = events.movesOf({dragged.client});
        ASSERT_TRUE(desktop_.dragStep(dragged, 7, 3));
        ASSERT_TRUE(waitUntil([&] { return events.movesOf({dragged.client}) > before; }));
    }
    EXPECT_EQ(events.mouseUps, 0);
    desktop_.releaseButton(1);

    ASSERT_TRUE(waitUntil([&] { return events.mouseUps >= 1; }));
    // Let anything late come in before counting.
    desktop_.sync();
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(events.mouseUps, 1);
    EXPECT_EQ(events.movesOf({other.client}), 0);
    EXPECT_EQ(events.movesOf({dragged.client}), static_cast<int>(events.moves.size()));
}

// While the backend is busy (its event loop does not run), the drag goes on; the moves that
// queued up meanwhile are reported once, as the last of them.
TEST_P(X11ObservationTest, MovesThatQueuedUpAreReportedOnce) {
    TestWindow dragged = desktop_.startClient({"xlogo", "-geometry", "200x150+100+100"});
    X11Backend backend(desktop_.display().c_str());
    BackendEvents events;
    events.attach(backend);
    ASSERT_TRUE(desktop_.beginTitleBarDrag(dragged));
    const Rect start = desktop_.outerFrame(dragged.client).value();
    ASSERT_TRUE(waitUntil([&] { return events.movesOf({dragged.client}) > 0; }));
    const int before = events.movesOf({dragged.client});

    // No Qt event processing from here until the frame has followed all ten steps: the
    // harness asks the server directly, a bounded number of times.
    for (int step = 0; step < 10; ++step) desktop_.movePointerBy(5, 0);
    const Rect expected{start.x + 50, start.y, start.width, start.height};
    bool followed = false;
    for (int poll = 0; poll < 100000 && !followed; ++poll) {
        followed = desktop_.outerFrame(dragged.client) == expected;
    }
    ASSERT_TRUE(followed);
    ASSERT_TRUE(waitUntil([&] { return events.movesOf({dragged.client}) > before; }));
    desktop_.sync();
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(events.movesOf({dragged.client}), before + 1);
    desktop_.releaseButton(1);
}

// The press that begins a drag comes on the input connection and the window's moves on the
// other: a move read first must still count as a move with the button held, or no drag
// would begin (the overlay then never showed at the key, about once in 20 runs under load).
TEST_P(X11ObservationTest, AMoveReadBeforeThePressThatBeganItsDragIsADragMove) {
    TestWindow dragged = desktop_.startClient({"xlogo", "-geometry", "200x150+100+100"});
    X11Backend backend(desktop_.display().c_str());
    std::vector<bool> heldAtMoves;
    WindowEventSource::Handlers handlers;
    handlers.windowMoved = [&](ClientWindow) {
        heldAtMoves.push_back(backend.pointer().primaryButtonHeld().value_or(false));
    };
    backend.windowObserver().startObserving(handlers);
    backend.monitors().addMouseUpMonitor([] {});
    const Rect outer = desktop_.outerFrame(dragged.client).value();
    const Rect inner = desktop_.clientRect(dragged.client).value();
    ASSERT_GT(inner.y, outer.y) << "no title bar";

    // From here the event loop does not run: the window's connection is read by hand, before
    // the input connection has been read at all.
    desktop_.movePointer(outer.x + outer.width / 2, (outer.y + inner.y) / 2);
    desktop_.pressButton(1);
    bool moved = false;
    for (int step = 0; step < 10 && !moved; ++step) {
        desktop_.movePointerBy(4, 0);
        for (int poll = 0; poll < 2000 && !moved; ++poll) {
            moved = desktop_.outerFrame(dragged.client) != outer;
        }
    }
    ASSERT_TRUE(moved) << "the window manager did not move the window";
    backend.connection().processEvents();
    ASSERT_FALSE(heldAtMoves.empty()) << "the move was not read";
    EXPECT_TRUE(heldAtMoves.front());
    desktop_.releaseButton(1);
}

DevicePoint pointerOf(const TestDesktop& desktop) {
    xcb_connection_t* c = desktop.connection();
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, desktop.root()), nullptr));
    if (!reply) return {};
    return {reply->root_x, reply->root_y};
}

// During a drag, window moves are read at a bounded rate; a release that comes while they
// are held off is handled after the last move, with the pointer where that move read it.
TEST_P(X11ObservationTest, AReleaseWhileMovesAreHeldOffComesAfterTheLastMove) {
    TestWindow dragged = desktop_.startClient({"xlogo", "-geometry", "200x150+100+100"});
    X11Backend backend(desktop_.display().c_str());
    BackendEvents events;
    events.attach(backend);
    // As the engine does: each move reads the pointer.
    int moves = 0;
    WindowEventSource::Handlers handlers;
    handlers.windowMoved = [&](ClientWindow) {
        ++moves;
        backend.pointer().mouseLocation();
    };
    backend.windowObserver().startObserving(handlers);
    struct AtRelease {
        int moves = 0;
        std::optional<X11Pointer::State> pointer;
        bool fromDrag = false;
    };
    std::optional<AtRelease> atRelease;
    backend.monitors().addMouseUpMonitor([&] {
        atRelease = AtRelease{moves, backend.pointer().query(),
                              backend.pointer().draggedPosition().has_value()};
    });

    ASSERT_TRUE(desktop_.beginTitleBarDrag(dragged));
    // Once a move of the drag is handled, reading waits for a timer of the event loop, which
    // does not run while the harness drags on. A slow loop may let the timer end first:
    // another step then starts the wait again.
    bool heldOff = false;
    for (int step = 0; step < 20 && !heldOff; ++step) {
        const int before = moves;
        ASSERT_TRUE(desktop_.dragStep(dragged, 3, 0));
        ASSERT_TRUE(waitUntil([&] { return moves > before; }));
        heldOff = backend.connection().isHoldingOff();
    }
    ASSERT_TRUE(heldOff);
    ASSERT_TRUE(backend.pointer().draggedPosition().has_value());
    EXPECT_EQ(*backend.pointer().draggedPosition(), pointerOf(desktop_));
    EXPECT_EQ(backend.pointer().pressedMouseButtons(), primaryMouseButton);
    const int handled = moves;

    ASSERT_TRUE(desktop_.dragStep(dragged, 9, 4));
    const DevicePoint released = pointerOf(desktop_);
    desktop_.releaseButton(1);
    ASSERT_TRUE(waitUntil([&] { return atRelease.has_value(); }));
    EXPECT_EQ(atRelease->moves, handled + 1);
    ASSERT_TRUE(atRelease->pointer.has_value());
    EXPECT_TRUE(atRelease->fromDrag);
    EXPECT_EQ(atRelease->pointer->position, released);
    EXPECT_EQ(atRelease->pointer->mask & XCB_BUTTON_MASK_1, 0);
    // After the release the pointer is read from the server again, and moves at once.
    EXPECT_FALSE(backend.pointer().draggedPosition().has_value());
    EXPECT_FALSE(backend.connection().isHoldingOff());
    EXPECT_EQ(backend.pointer().query()->position, released);
}

TEST_P(X11ObservationTest, ModifiersPressedDuringADragAreReported) {
    TestWindow window = desktop_.startClient({"xlogo", "-geometry", "200x150+100+100"});
    X11Backend backend(desktop_.display().c_str());
    BackendEvents events;
    events.attach(backend);

    ASSERT_TRUE(desktop_.beginTitleBarDrag(window));
    struct Case {
        std::uint32_t keysym;
        ModifierFlags flag;
    };
    for (const Case& c : {Case{keysymControlL, modifierControl}, Case{keysymAltL, modifierAlt},
                          Case{keysymSuperL, modifierSuper}, Case{keysymShiftL, modifierShift}}) {
        SCOPED_TRACE(c.keysym);
        const std::size_t before = events.modifierChanges.size();
        desktop_.pressKey(c.keysym);
        ASSERT_TRUE(waitUntil([&] { return events.modifierChanges.size() > before; }));
        EXPECT_EQ(events.modifierChanges.back(), c.flag);
        EXPECT_EQ(backend.pointer().modifierFlags(), c.flag);
        ASSERT_TRUE(desktop_.dragStep(window, 5, 0));
        desktop_.releaseKey(c.keysym);
        ASSERT_TRUE(waitUntil([&] { return events.modifierChanges.back() == 0; }));
    }
    // Caps Lock is none of them: a change may be reported, but with no flag set. Pressed
    // twice, so that the lock ends as it began.
    for (int press = 0; press < 2; ++press) {
        desktop_.pressKey(keysymCapsLock);
        desktop_.releaseKey(keysymCapsLock);
        EXPECT_EQ(backend.pointer().modifierFlags(), 0u);
    }
    EXPECT_EQ(backend.pointer().pressedMouseButtons(), primaryMouseButton);
    desktop_.releaseButton(1);
    ASSERT_TRUE(waitUntil([&] { return events.mouseUps == 1; }));
    EXPECT_EQ(backend.pointer().pressedMouseButtons(), 0u);
    for (ModifierFlags flags : events.modifierChanges) {
        EXPECT_EQ(flags & ~(modifierControl | modifierAlt | modifierSuper | modifierShift), 0u);
    }
}

TEST_P(X11ObservationTest, LaunchedApplicationsAndClosedWindowsAreReported) {
    TestWindow present =
        desktop_.startClient({"xterm", "-geometry", "40x10+50+50", "-T", "Present"});
    X11Backend backend(desktop_.display().c_str());
    BackendEvents events;
    events.attach(backend);

    TestWindow launched =
        desktop_.startClient({"xterm", "-geometry", "40x10+400+50", "-T", "Later"});
    ASSERT_TRUE(waitUntil([&] { return events.launched.size() == 1; }));
    EXPECT_EQ(events.launched.front(), "XTerm (pid " + std::to_string(launched.pid) + ")");
    // A program without _NET_WM_PID counts as one application per X client.
    desktop_.startClient({"xlogo", "-geometry", "100x100+700+300"});
    ASSERT_TRUE(waitUntil([&] { return events.launched.size() == 2; }));
    EXPECT_EQ(events.launched.back(), "XLogo");

    desktop_.destroyWindow(launched);
    ASSERT_TRUE(waitUntil([&] { return events.destroyedTitles.size() == 1; }));
    EXPECT_EQ(events.destroyedTitles.front(), "Later");
    // The window's number goes with it: X may give it to a later window.
    EXPECT_EQ(events.destroyedWindows.front(), ClientWindow{launched.client});
    desktop_.destroyWindow(present);
    ASSERT_TRUE(waitUntil([&] { return events.destroyedTitles.size() == 2; }));
    EXPECT_EQ(events.destroyedTitles.back(), "Present");
    EXPECT_EQ(events.destroyedWindows.back(), ClientWindow{present.client});
    EXPECT_EQ(events.launched.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, X11ObservationTest,
                         ::testing::Values(WindowManager::openbox, WindowManager::fluxbox),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace zelvaro::e2e
