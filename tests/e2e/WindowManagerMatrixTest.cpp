// build/zelvaro under every window manager Debian packages that the tests know: an xlogo, an
// xterm (resize increments) and a maximized window, each dragged by its title bar with
// Control held, snap into the default section (the middle quarter of the screen). What a
// window manager cannot do is a skip that names it.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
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
    // Gives false, with the reason, where the window manager did not move the window.
    bool snapWithControl(const TestWindow& window, std::string& reason) {
        if (!desktop_->beginTitleBarDrag(window)) {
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
            if (!shown) desktop_->releaseKey(keyControlL);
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
        if (!snapWithControl(logo, reason)) GTEST_SKIP() << nameOf(GetParam()) << " " << reason;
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
        if (!snapWithControl(logo, reason)) {
            GTEST_SKIP() << nameOf(GetParam()) << " " << reason << " while it is maximized";
        }
        EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
            << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
            << output();
        EXPECT_FALSE(desktop_->isMaximized(logo.client));
        endSnap();
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, WindowManagerMatrix,
                         ::testing::ValuesIn(x11test::allWindowManagers()),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace zelvaro::e2e
