#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11WindowGeometry.h"
#include "platform/x11/X11WindowObserver.h"
#include "platform/x11/X11WindowServer.h"

namespace zelvaro {
namespace {

TEST(X11TranslationTest, ModifierAndButtonMasksMapOntoTheEnginesFlags) {
    struct Case {
        std::uint16_t mask;
        ModifierFlags flags;
        MouseButtons buttons;
    };
    const Case cases[] = {
        {0, 0, 0},
        {XCB_MOD_MASK_CONTROL, modifierControl, 0},
        {XCB_MOD_MASK_1, modifierAlt, 0},
        {XCB_MOD_MASK_4, modifierSuper, 0},
        {XCB_MOD_MASK_SHIFT, modifierShift, 0},
        // Caps Lock, Num Lock (Mod2) and AltGr (Mod5) are none of Zelvaro's modifiers.
        {XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_5, 0, 0},
        {XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4 | XCB_BUTTON_MASK_1, modifierControl | modifierSuper,
         0x1},
        {XCB_BUTTON_MASK_3, 0, 0x2},
        {XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_1, 0, 0x5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(X11Pointer::modifiersFromMask(c.mask), c.flags);
        EXPECT_EQ(X11Pointer::buttonsFromMask(c.mask), c.buttons);
    }
}

TEST(X11TranslationTest, OuterFramesAndRequestsAccountForDecorationsAndShadows) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> frame;
        std::vector<std::uint32_t> gtk;
        FrameExtents extents;
    };
    const Case cases[] = {
        {"decorated", {1, 1, 20, 5}, {}, {1, 1, 20, 5}},
        {"undecorated", {}, {}, {0, 0, 0, 0}},
        // A client-side decorated window draws its own shadow inside the client window.
        {"client-side shadow", {}, {10, 12, 8, 14}, {-10, -12, -8, -14}},
    };
    const DeviceRect client{100, 120, 300, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameExtents extents = X11WindowGeometry::combine(c.frame, c.gtk);
        EXPECT_EQ(extents, c.extents);
        const DeviceRect outer = X11WindowGeometry::outerFrame(client, extents);
        EXPECT_EQ(outer.x, client.x - c.extents.left);
        EXPECT_EQ(outer.width, client.width + c.extents.left + c.extents.right);
        // Asking for the outer size gives back the client size.
        EXPECT_EQ(X11WindowGeometry::clientWidth(outer.width, extents), client.width);
        EXPECT_EQ(X11WindowGeometry::clientHeight(outer.height, extents), client.height);
    }
    // Never a client of no size, whatever the request.
    EXPECT_EQ(X11WindowGeometry::clientWidth(1, {5, 5, 0, 0}), 1);
}

TEST(X11TranslationTest, MoveResizeRequestsNameGravitySourceAndFields) {
    // NorthWest gravity (1), source 2, and bits 8 to 11 for x, y, width, height.
    EXPECT_EQ(X11WindowServer::moveResizeFlags(true, true), 0x2F01u);
    EXPECT_EQ(X11WindowServer::moveResizeFlags(false, true), 0x2C01u);
    EXPECT_EQ(X11WindowServer::moveResizeFlags(true, false), 0x2301u);
}

TEST(X11TranslationTest, ApplicationsAreNamedByClassAndKnownByProcess) {
    using std::string_literals::operator""s;
    EXPECT_EQ(X11WindowObserver::describeApplication("xterm\0XTerm\0"s, 4242), "XTerm (pid 4242)");
    EXPECT_EQ(X11WindowObserver::describeApplication("xlogo\0XLogo\0"s, 0), "XLogo");
    EXPECT_EQ(X11WindowObserver::describeApplication("solo"s, 7), "solo (pid 7)");
    EXPECT_EQ(X11WindowObserver::describeApplication("", 7), "Unknown (pid 7)");
    const std::uint32_t clientBits = 0xFFE00000;
    // Two windows of one X client without a pid are one application; a pid wins over the client.
    EXPECT_EQ(X11WindowObserver::applicationKey(0, 0x00600003, clientBits),
              X11WindowObserver::applicationKey(0, 0x0060000c, clientBits));
    EXPECT_NE(X11WindowObserver::applicationKey(0, 0x00600003, clientBits),
              X11WindowObserver::applicationKey(0, 0x00800003, clientBits));
    EXPECT_EQ(X11WindowObserver::applicationKey(99, 0x00600003, clientBits),
              X11WindowObserver::applicationKey(99, 0x00800003, clientBits));
    EXPECT_NE(X11WindowObserver::applicationKey(99, 0x00600003, clientBits),
              X11WindowObserver::applicationKey(0, 99, clientBits));
}

}  // namespace
}  // namespace zelvaro
