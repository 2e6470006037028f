#include <gtest/gtest.h>

#include <cstdint>

#include "e2e/harness/TestDesktop.h"
#include "platform/x11/X11UnmapHold.h"
#include "platform/x11/XcbReply.h"
#include "support/WaitUntil.h"

namespace zelvaro::e2e {
namespace {

// A snap's window lands before the overlay goes: the overlay's unmaps wait for the placed
// window's configure, or a frame's time when none comes.
class X11UnmapHoldTest : public ::testing::Test {
  protected:
    X11UnmapHoldTest() : desktop_({.windowManager = WindowManager::none, .monitors = {}}) {
        ensureApplication();
        section_ = mappedWindow();
        badge_ = mappedWindow();
    }

    std::uint32_t mappedWindow() {
        xcb_connection_t* c = desktop_.connection();
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, desktop_.root(), 10, 10, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(c, window);
        return window;
    }

    // As the server has it once every request sent so far is done.
    bool isMapped(std::uint32_t window) {
        xcb_connection_t* c = desktop_.connection();
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    }

    TestDesktop desktop_;
    X11UnmapHold hold_;
    std::uint32_t section_ = 0;
    std::uint32_t badge_ = 0;
    static constexpr xcb_window_t placed = 0x400001;
};

TEST_F(X11UnmapHoldTest, UnmapsWaitForThePlacedWindowsConfigure) {
    // No placement on its way: at once.
    hold_.unmap(desktop_.connection(), badge_, 0);
    EXPECT_FALSE(isMapped(badge_));
    xcb_map_window(desktop_.connection(), badge_);

    hold_.placementSent(placed);
    hold_.unmap(desktop_.connection(), section_, badge_);
    EXPECT_TRUE(isMapped(section_));
    EXPECT_TRUE(isMapped(badge_));
    // Another window's configure is not the answer.
    hold_.configured(placed + 1);
    EXPECT_TRUE(isMapped(section_));
    hold_.configured(placed);
    EXPECT_FALSE(isMapped(section_));
    EXPECT_FALSE(isMapped(badge_));
    EXPECT_FALSE(hold_.isHolding());
}

TEST_F(X11UnmapHoldTest, AFrameLaterTheyGoWithoutAConfigure) {
    hold_.placementSent(placed);
    hold_.unmap(desktop_.connection(), section_, badge_);
    EXPECT_TRUE(isMapped(section_));
    EXPECT_TRUE(waitUntil([&] { return !isMapped(section_) && !isMapped(badge_); }));
}

TEST_F(X11UnmapHoldTest, AWindowMappedAgainMeanwhileStays) {
    hold_.placementSent(placed);
    hold_.unmap(desktop_.connection(), section_, badge_);
    hold_.cancel(section_);
    hold_.configured(placed);
    EXPECT_TRUE(isMapped(section_));
    EXPECT_TRUE(isMapped(badge_));
}

}  // namespace
}  // namespace zelvaro::e2e
