// build/zelvaro under every window manager Debian packages that the tests know: an xlogo, an
// xterm (resize increments) and a maximized window, each dragged by its title bar with
// Control held, snap into the default section (the middle quarter of the screen); a snapped
// window dragged out of its section gets its size back and the drag goes on. What a window
// manager cannot do is a skip that names it; any other skip is a failure.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "e2e/harness/TestDesktop.h"

namespace zelvaro::e2e {
namespace {

constexpr std::uint32_t keyControlL = 0xffe3;
const Rect section{360, 225, 720, 450};
// xterm's resize increments with its default font.
constexpr std::int32_t xtermWidthStep = 6;
constexpr std::int32_t xtermHeightStep = 13;

class WindowManagerMatrix : public ::testing::TestWithParam<WindowManager> {
  protected:
    void SetUp() override {
        started_ = std::chrono::steady_clock::now();
        TestDesktop::Options options;
        options.windowManager = GetParam();
        desktop_ = std::make_unique<TestDesktop>(options);
        log_ = desktop_->logDirectory() / "zelvaro.log";
        zelvaro_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{
                (std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "zelvaro").string()},
            ChildProcess::Options{.environment = desktop_->environment(), .logFile = log_});
        ASSERT_TRUE(waitUntil(
            [&] {
                return output().find("All apps are being observed for window movement.") !=
                       std::string::npos;
            },
            std::chrono::seconds(15)))
            << output();
        // Without a tray Zelvaro opens its panel window, which the manager may place where the
        // test's windows go (Blackbox, at the top left): the windows come after it, above it.
        // Closing it instead made Metacity fail on an X error now and then.
        waitUntil([&] { return !panelWindows().empty(); }, std::chrono::seconds(5));
    }

    void TearDown() override {
        std::cout
            << nameOf(GetParam()) << ": "
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count()
            << " s\n";
    }

    std::string output() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Managed windows titled "Zelvaro" that are mapped: the panel window.
    std::vector<xcb_window_t> panelWindows() const {
        std::vector<xcb_window_t> found;
        xcb_connection_t* c = desktop_->connection();
        for (xcb_window_t client : desktop_->clientList()) {
            XcbReply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, client), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            XcbReply<xcb_get_property_reply_t> name(xcb_get_property_reply(
                c, xcb_get_property(c, 0, client, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64), nullptr));
            if (!name) continue;
            const std::string text(
                static_cast<const char*>(xcb_get_property_value(name.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
            if (text == "Zelvaro") found.push_back(client);
        }
        return found;
    }

    int mappedSections() const {
        return static_cast<int>(desktop_->mappedTopLevelsTitled("Zelva Section").size());
    }

    std::pair<std::int32_t, std::int32_t> pointer() const {
        xcb_connection_t* c = desktop_->connection();
        XcbReply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, desktop_->root()), nullptr));
        return reply ? std::pair<std::int32_t, std::int32_t>{reply->root_x, reply->root_y}
                     : std::pair<std::int32_t, std::int32_t>{};
    }

    // One relative step with the button held; waits until the frame has moved at all (window
    // managers with edge resistance or snapping need not follow the pointer exactly).
    bool step(const TestWindow& window, std::int32_t dx, std::int32_t dy) {
        const auto before = desktop_->outerFrame(window.client);
        desktop_->movePointerBy(dx, dy);
        return waitUntil([&] { return desktop_->outerFrame(window.client) != before; },
                         std::chrono::milliseconds(2000));
    }

    // Drags the window by its title bar until the pointer is in the middle of the section,
    // presses Control there, moves once more with the overlay shown and releases the button.
    // Gives false, with the reason, where the window manager did not move the window. `down`
    // starts the drag downwards: managers that restore a maximized window dragged away
    // (Marco, Mutter, KWin) do so only for a pull down.
    bool snapWithControl(const TestWindow& window, std::string& reason, bool down = false) {
        if (!(down ? desktop_->beginTitleBarDrag(window, 0, 6)
                   : desktop_->beginTitleBarDrag(window))) {
            reason = "does not move the window by its title bar";
            return false;
        }
        const auto grabbed = desktop_->outerFrame(window.client).value_or(Rect{});
        const auto grab = pointer();
        const std::int32_t x = section.x + section.width / 2;
        const std::int32_t y = section.y + section.height / 2;
        for (int guard = 0; guard < 400; ++guard) {
            const auto [px, py] = pointer();
            const std::int32_t dx = std::clamp(x - px, -12, 12);
            const std::int32_t dy = std::clamp(y - py, -12, 12);
            if (dx == 0 && dy == 0) break;
            desktop_->movePointerBy(dx, dy);
        }
        // Let the window manager catch up with the motions (a busy one lags behind); one
        // with edge resistance need not follow exactly, so this wait is not a check.
        const auto end = pointer();
        waitUntil(
            [&] {
                const auto now = desktop_->outerFrame(window.client);
                return now && now->x - grabbed.x == end.first - grab.first &&
                       now->y - grabbed.y == end.second - grab.second;
            },
            std::chrono::seconds(2));
        // The key monitor is installed just after the last start-up line: a press that
        // reaches the server before it is not seen, so press again until the overlay shows.
        bool shown = false;
        for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
            desktop_->pressKey(keyControlL);
            shown = waitUntil([&] { return mappedSections() == 1; }, std::chrono::seconds(1));
            if (shown) break;
            desktop_->releaseKey(keyControlL);
            // Zelvaro takes a button held just after a release (a press tried again, above)
            // for one X still reports held: the drag begins at a later move.
            step(window, 2, 0);
        }
        if (!shown) {
            desktop_->releaseButton(1);
            if (GetParam() == WindowManager::kwin) {
                // KWin ends its own move when Control goes down (below): with no drag left,
                // Zelvaro rightly shows no overlay.
                managerGaveUp_ = true;
                reason = "ended its move when Control went down";
                return false;
            }
            ADD_FAILURE() << "the overlay did not appear\n" << output();
            return false;
        }
        // Zelvaro learns the hovered section from a move while the overlay is shown. The
        // steps go the same way (a reversal could count as a shake) and grow: a window as
        // large as the screen sticks to its edges for a few pixels under edge snapping.
        if (!(step(window, 2, 0) || step(window, 12, 0) || step(window, 24, 0))) {
            desktop_->releaseButton(1);
            if (GetParam() == WindowManager::kwin) {
                // Seen in about half the runs under Xvfb, before any request of Zelvaro's:
                // KWin ends its own move when Control goes down during it.
                managerGaveUp_ = true;
                reason = "ended its move when Control went down";
                return false;
            }
            ADD_FAILURE() << "the frame stopped following";
            return true;
        }
        desktop_->releaseButton(1);
        return true;
    }

    void endSnap() {
        desktop_->releaseKey(keyControlL);
        EXPECT_TRUE(waitUntil([&] { return mappedSections() == 0; })) << output();
    }

    std::chrono::steady_clock::time_point started_;
    bool managerGaveUp_ = false;  // the window manager ended the drag by itself
    std::unique_ptr<TestDesktop> desktop_;
    std::filesystem::path log_;
    std::unique_ptr<ChildProcess> zelvaro_;
};

// Managers whose own move cannot be ended by a pager: they do not list _NET_WM_MOVERESIZE
// (WindowMaker, Blackbox, JWM) or hold every request back until their move ends (PekWM,
// FVWM3). A window dragged away under them keeps the section's size to the release and gets
// its own there, under the pointer.
bool keepsItsMoveToTheRelease(WindowManager manager) {
    switch (manager) {
        case WindowManager::wmaker:
        case WindowManager::blackbox:
        case WindowManager::jwm:
        case WindowManager::pekwm:
        case WindowManager::fvwm3:
            return true;
        default:
            return false;
    }
}

// Managers that do not move a maximized window dragged down by its title bar: Openbox and
// IceWM do not move it at all, Metacity moves it and keeps it maximized.
bool keepsAMaximizedWindowStill(WindowManager manager) {
    switch (manager) {
        case WindowManager::openbox:
        case WindowManager::icewm:
        case WindowManager::metacity:
            return true;
        default:
            return false;
    }
}

bool contains(const Rect& rect, std::pair<std::int32_t, std::int32_t> point) {
    return point.first >= rect.x && point.first < rect.x + rect.width && point.second >= rect.y &&
           point.second < rect.y + rect.height;
}

// Less than a step smaller than the section, and centred in it: the gap is shared.
bool withinIncrements(const Rect& actual) {
    return actual.x == section.x + (section.width - actual.width) / 2 &&
           actual.y == section.y + (section.height - actual.height) / 2 &&
           actual.width <= section.width && actual.width > section.width - xtermWidthStep &&
           actual.height <= section.height && actual.height > section.height - xtermHeightStep;
}

TEST_P(WindowManagerMatrix, XlogoXtermAndAMaximizedWindowSnapIntoTheSection) {
    std::string reason;
    {
        SCOPED_TRACE("xlogo");
        const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
        ASSERT_NE(logo.client, XCB_WINDOW_NONE);
        if (!snapWithControl(logo, reason)) {
            if (managerGaveUp_) GTEST_SKIP() << nameOf(GetParam()) << " " << reason;
            FAIL() << reason;
        }
        EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
            << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
            << output();
        endSnap();
        desktop_->destroyWindow(logo);
    }
    {
        SCOPED_TRACE("xterm");
        const TestWindow term = desktop_->startClient({"xterm", "-geometry", "40x10+80+80"});
        ASSERT_NE(term.client, XCB_WINDOW_NONE);
        if (!snapWithControl(term, reason)) {
            if (managerGaveUp_) GTEST_SKIP() << nameOf(GetParam()) << " " << reason;
            FAIL() << reason;
        }
        EXPECT_TRUE(waitUntil([&] {
            const auto outer = desktop_->outerFrame(term.client);
            return outer && withinIncrements(*outer);
        })) << "outer frame "
            << *desktop_->outerFrame(term.client) << "\n"
            << output();
        endSnap();
        desktop_->destroyWindow(term);
    }
    {
        SCOPED_TRACE("maximized xlogo");
        const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
        ASSERT_NE(logo.client, XCB_WINDOW_NONE);
        desktop_->maximize(logo.client);
        ASSERT_TRUE(waitUntil([&] { return desktop_->isMaximized(logo.client); }));
        if (!snapWithControl(logo, reason, true)) {
            if (managerGaveUp_ || keepsAMaximizedWindowStill(GetParam())) {
                GTEST_SKIP() << nameOf(GetParam()) << " " << reason << " while it is maximized";
            }
            FAIL() << reason << " while it is maximized";
        }
        EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
            << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
            << output();
        EXPECT_FALSE(desktop_->isMaximized(logo.client));
        endSnap();
    }
}

// Dragged out of its section, a snapped window gets its size back with the pointer at the
// same place across it and on its title bar; it follows the pointer for the rest of the drag
// and stays where it was let go. The window manager is left in no move of its own: a click
// reaches the window under it, and another window moves by its title bar.
TEST_P(WindowManagerMatrix, ADragAwayGivesTheSizeBackAndTheWindowGoesOnFollowingThePointer) {
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    const Rect own = desktop_->outerFrame(logo.client).value_or(Rect{});
    std::string reason;
    // The snap only sets the drag away up: where KWin ended its move at Control, it is tried
    // again (that happens in about half the drags).
    bool snapped = false;
    for (int attempt = 0; attempt < 3 && !snapped; ++attempt) {
        managerGaveUp_ = false;
        snapped = snapWithControl(logo, reason);
        if (!snapped && !managerGaveUp_) FAIL() << reason;
        if (!snapped) desktop_->releaseKey(keyControlL);
    }
    if (!snapped) GTEST_SKIP() << nameOf(GetParam()) << " " << reason;
    ASSERT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
        << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
        << output();
    endSnap();

    const auto hasOwnSize = [&] {
        const auto now = desktop_->outerFrame(logo.client);
        return now && now->width == own.width && now->height == own.height;
    };
    // The drag grabs the title bar half-way across: Zelvaro puts the pointer half-way across
    // the restored window too (give or take the pixels a manager's move lags behind the
    // pointer), as far down as on the section's title bar.
    const std::int32_t expectedX = own.width / 2;
    const std::int32_t expectedY =
        static_cast<std::int32_t>(desktop_->control().frameExtents(logo.client)[2]) / 2;
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    const bool midDrag = waitUntil(hasOwnSize, std::chrono::seconds(2));
    if (!midDrag) {
        ASSERT_TRUE(keepsItsMoveToTheRelease(GetParam()))
            << "the size did not come back during the drag: " << *desktop_->outerFrame(logo.client)
            << "\n"
            << output();
    }
    {
        const auto start = pointer();
        const Rect frame = desktop_->outerFrame(logo.client).value_or(Rect{});
        const std::int32_t offsetX = start.first - frame.x;
        const std::int32_t offsetY = start.second - frame.y;
        if (midDrag) {
            EXPECT_LE(std::abs(offsetX - expectedX), 4) << frame;
            EXPECT_LE(std::abs(offsetY - expectedY), 1) << frame;
        }
        if (!midDrag) {
            // The manager's own move, with the section's size; WindowMaker moves the frame at
            // every other motion.
            for (int i = 0; i < 6; ++i) desktop_->movePointerBy(15, 10);
            EXPECT_TRUE(waitUntil([&] {
                const auto now = desktop_->outerFrame(logo.client);
                return now && now->x > frame.x && now->y > frame.y && now->width == frame.width &&
                       now->height == frame.height;
            })) << *desktop_->outerFrame(logo.client);
        }
        for (int i = 0; i < 6 && midDrag; ++i) {
            // Carried by Zelvaro: the frame moves by what the pointer moves.
            desktop_->movePointerBy(15, 10);
            const auto at = pointer();
            const std::int32_t px = at.first;
            const std::int32_t py = at.second;
            EXPECT_TRUE(waitUntil(
                [&] {
                    const auto now = desktop_->outerFrame(logo.client);
                    return now && now->x == px - offsetX && now->y == py - offsetY &&
                           now->width == frame.width && now->height == frame.height;
                },
                std::chrono::seconds(2)))
                << "step " << i << ": pointer " << px << "," << py << ", frame "
                << *desktop_->outerFrame(logo.client) << ", grab offset " << offsetX << ","
                << offsetY;
        }
    }
    desktop_->releaseButton(1);
    // Let go, it has its own size with the pointer where Zelvaro put it.
    const auto released = pointer();
    const auto settledAtThePointer = [&] {
        const auto now = desktop_->outerFrame(logo.client);
        return now && hasOwnSize() && std::abs(released.first - now->x - expectedX) <= 4 &&
               std::abs(released.second - now->y - expectedY) <= 1;
    };
    ASSERT_TRUE(waitUntil(settledAtThePointer))
        << "pointer " << released.first << "," << released.second << ", frame "
        << *desktop_->outerFrame(logo.client) << ", expected offset " << expectedX << ","
        << expectedY << "\n"
        << output();
    const Rect dropped = *desktop_->outerFrame(logo.client);
    EXPECT_TRUE(contains(dropped, released));
    for (int i = 0; i < 4; ++i) desktop_->movePointerBy(-20, 15);

    // The next click reaches the window under the pointer, pressed once: the title-bar drag
    // below tries again where a press starts no move (Xfwm4 in a stale move swallowed one).
    const TestWindow clicks =
        desktop_->startClient({"xev", "-geometry", "200x150+40+640", "-event", "button"});
    ASSERT_NE(clicks.client, XCB_WINDOW_NONE);
    const auto clickRect = desktop_->clientRect(clicks.client).value_or(Rect{});
    desktop_->movePointer(clickRect.x + clickRect.width / 2, clickRect.y + clickRect.height / 2);
    desktop_->pressButton(1);
    desktop_->releaseButton(1);
    const auto clicked = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(desktop_->logDirectory())) {
            if (entry.path().filename().string().rfind("xev-", 0) != 0) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("ButtonPress") != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(waitUntil(clicked)) << "the click did not reach its window";

    // Another window moves by its title bar, and the restored one stays where it was let go
    // (the manager has handled every motion before this drag's). Under IceWM and KWin a
    // press half-way across the title bar of a window 200 wide started no move; WindowMaker
    // moves a frame at every other motion.
    const TestWindow other = desktop_->startClient({"xlogo", "-geometry", "300x200+1100+600"});
    ASSERT_NE(other.client, XCB_WINDOW_NONE);
    const Rect otherBefore = desktop_->outerFrame(other.client).value_or(Rect{});
    ASSERT_TRUE(desktop_->beginTitleBarDrag(other)) << "the next drag did not move the window";
    EXPECT_TRUE(step(other, -12, -8) || step(other, -24, -16));
    desktop_->releaseButton(1);
    EXPECT_NE(desktop_->outerFrame(other.client), otherBefore);
    EXPECT_EQ(desktop_->outerFrame(logo.client), dropped);
}

INSTANTIATE_TEST_SUITE_P(Debian, WindowManagerMatrix,
                         ::testing::ValuesIn(x11test::allWindowManagers()),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace zelvaro::e2e
