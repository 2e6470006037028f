// build/zelvaro itself, as a separate process on a private desktop with Openbox: a window
// dragged with Control held snaps into the section under the pointer, gets its old size back
// when dragged away, and the overlay follows the modifier key and desktop switches.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "e2e/harness/TestDesktop.h"

namespace zelvaro::e2e {
namespace {

constexpr std::uint32_t keyControlL = 0xffe3;

std::filesystem::path programPath() {
    return std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "zelvaro";
}

// Zelvaro running on a test desktop with its own data folder; its output goes to a log.
class RunningZelvaro {
  public:
    explicit RunningZelvaro(TestDesktop& desktop) : desktop_(desktop) {
        log_ = desktop.logDirectory() / "zelvaro.log";
        ChildProcess::Options options;
        options.logFile = log_.string();
        options.environment = {{"DISPLAY", desktop.display()},
                               {"XDG_DATA_HOME", (desktop.logDirectory() / "data").string()},
                               {"QT_QPA_PLATFORM", "xcb"}};
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{programPath().string()},
                                                  options);
    }

    std::string output() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool waitForOutput(const std::string& line) {
        return waitUntil([&] { return output().find(line) != std::string::npos; },
                         std::chrono::milliseconds(15000));
    }

    // Windows of Zelvaro's own that are mapped now and carry this title.
    int mappedWindowsTitled(const std::string& title) const {
        xcb_connection_t* c = desktop_.connection();
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, desktop_.root()), nullptr));
        if (!tree) return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        int count = 0;
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                c, xcb_get_window_attributes(c, children[i]), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            XcbReply<xcb_get_property_reply_t> name(xcb_get_property_reply(
                c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
                nullptr));
            if (!name) continue;
            const std::string text(static_cast<const char*>(xcb_get_property_value(name.get())),
                                   xcb_get_property_value_length(name.get()));
            if (text == title) ++count;
        }
        return count;
    }

  private:
    TestDesktop& desktop_;
    std::filesystem::path log_;
    std::unique_ptr<ChildProcess> process_;
};

struct PointerPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

PointerPosition pointerOf(TestDesktop& desktop) {
    xcb_connection_t* c = desktop.connection();
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, desktop.root()), nullptr));
    if (!reply) return {};
    return {reply->root_x, reply->root_y};
}

// Moves the pointer, with the button held, to (x, y) in steps of at most `step` pixels.
void dragPointerTo(TestDesktop& desktop, std::int32_t x, std::int32_t y, std::int32_t step = 12) {
    for (int guard = 0; guard < 1000; ++guard) {
        const PointerPosition now = pointerOf(desktop);
        const std::int32_t dx = std::clamp(x - now.x, -step, step);
        const std::int32_t dy = std::clamp(y - now.y, -step, step);
        if (dx == 0 && dy == 0) return;
        desktop.movePointerBy(dx, dy);
    }
}

class SnapEndToEnd : public ::testing::Test {
  protected:
    void start(const TestDesktop::Options& options) {
        desktop_ = std::make_unique<TestDesktop>(options);
        zelvaro_ = std::make_unique<RunningZelvaro>(*desktop_);
        ASSERT_TRUE(zelvaro_->waitForOutput("All apps are being observed for window movement."))
            << zelvaro_->output();
    }

    // Drags the window by its title bar to (x, y), presses Control there (the overlay shows
    // on the screen under the pointer), and releases the button. Control stays down: a key
    // released at once may reach Zelvaro before the button, since the window manager's grab
    // holds pointer events back until it has seen them; tests release it after the snap.
    void snapWithControl(const TestWindow& window, std::int32_t x, std::int32_t y) {
        // The title bar is grabbed in its middle, and the frame keeps that offset from the
        // pointer while it follows; wait until it has caught up with the last motion.
        const Rect start = desktop_->outerFrame(window.client).value_or(Rect{});
        const auto extents =
            desktop_->property32(window.client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        ASSERT_EQ(extents.size(), 4u);
        const std::int32_t grabX = start.width / 2;
        const std::int32_t grabY = static_cast<std::int32_t>(extents[2]) / 2;
        ASSERT_TRUE(desktop_->beginTitleBarDrag(window));
        dragPointerTo(*desktop_, x, y);
        ASSERT_TRUE(waitUntil([&] {
            const auto now = desktop_->outerFrame(window.client);
            return now && now->x == x - grabX && now->y == y - grabY;
        })) << "the frame did not follow the pointer: "
            << desktop_->outerFrame(window.client).value_or(Rect{});
        desktop_->pressKey(keyControlL);
        ASSERT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 1; }))
            << "the overlay did not appear\n"
            << zelvaro_->output();
        // A move with the overlay shown tells Zelvaro which section is under the pointer.
        // Waiting for the frame to follow puts that move ahead of the release in the order
        // in which Zelvaro receives its events. Every move of the drag goes the same way: a
        // reversal can count as a shake, which would hide the overlay again.
        ASSERT_TRUE(desktop_->dragStep(window, 1, 0));
        ASSERT_TRUE(desktop_->dragStep(window, 1, 0));
        desktop_->releaseButton(1);
    }

    std::unique_ptr<TestDesktop> desktop_;
    std::unique_ptr<RunningZelvaro> zelvaro_;
};

TEST_F(SnapEndToEnd, SnapsIntoTheSectionAndGivesTheSizeBackWhenDraggedAway) {
    start({});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    const Rect before = *desktop_->outerFrame(logo.client);

    // The default section is the middle quarter of the 1440x900 screen.
    snapWithControl(logo, 720, 450);
    const Rect section{360, 225, 720, 450};
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
        << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    EXPECT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }));

    desktop_->releaseKey(keyControlL);

    // Dragged away, it gets its old size back at the first move, with the pointer where it
    // grabbed the title bar: its middle.
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    ASSERT_TRUE(waitUntil([&] {
        const auto now = desktop_->outerFrame(logo.client);
        return now && now->width == before.width && now->height == before.height;
    })) << "outer frame "
        << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    const PointerPosition pointer = pointerOf(*desktop_);
    const Rect after = *desktop_->outerFrame(logo.client);
    desktop_->releaseButton(1);
    EXPECT_NEAR(double(pointer.x - after.x) / after.width, 0.5, 0.02)
        << "pointer " << pointer.x << ", frame " << after;
}

TEST_F(SnapEndToEnd, SnapsOnTheSecondOfTwoMonitorsOfDifferentHeights) {
    start({.monitors = TestDesktop::twoMonitors()});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);

    // The right monitor is 1920x1080 at root (1440, 0): its middle quarter.
    snapWithControl(logo, 1440 + 960, 540);
    const Rect section{1440 + 480, 270, 960, 540};
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
        << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
}

TEST_F(SnapEndToEnd, TheOverlayFollowsTheModifierAndGoesOnADesktopSwitch) {
    start({});
    desktop_->movePointer(700, 400);
    // Zelvaro installs its key monitor just after its last start-up line: a press that
    // reaches the server before that is not seen, so press again until one is (bounded).
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        desktop_->pressKey(keyControlL);
        shown = waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 1; },
                          std::chrono::milliseconds(1000));
        if (!shown) desktop_->releaseKey(keyControlL);
    }
    EXPECT_TRUE(shown) << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
    EXPECT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }))
        << zelvaro_->output();

    desktop_->pressKey(keyControlL);
    ASSERT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 1; }));
    desktop_->switchDesktop(1);
    EXPECT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }))
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
}

}  // namespace
}  // namespace zelvaro::e2e
