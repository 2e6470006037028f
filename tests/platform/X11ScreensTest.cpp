/*
 * Checks the monitor calculations on plain values, with no X server. Most cases describe two
 * monitors of different heights side by side and compare the area that panels leave free on each.
 * Struts are measured from the edges of the whole root, not of a monitor, so each calculation also
 * needs the root's size. The remaining tests cover the order of monitors and the identity text
 * read from a monitor's EDID bytes.
 */
#include "platform/x11/X11Screens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvaro {
namespace {

using Strut = X11Screens::Strut;

// Left 1440x900 at the origin, Right 1920x1080 beside it: the root is 3360x1080.
const DeviceRect left{0, 0, 1440, 900};
// The bottom edges differ, at 900 and 1080, so a strut at the root's bottom must be more than 180
// deep to reach the left monitor.
const DeviceRect right{1440, 0, 1920, 1080};
constexpr std::int32_t rootWidth = 3360;
constexpr std::int32_t rootHeight = 1080;

TEST(X11ScreensTest, VisibleAreaLeavesOutTheStrutsThatTouchTheMonitor) {
    struct Case {
        const char* name;
        // A strut's twelve numbers are its depths at the left, right, top and bottom, then a first
        // and last pixel along each of those edges in the same order. Both ends are inclusive:
        // 1440 to 3359 is the right monitor's full width.
        std::vector<Strut> struts;
        DeviceRect leftVisible;
        DeviceRect rightVisible;
    };
    const Case cases[] = {
        {"no panels", {}, left, right},
        // Measured from the root's bottom edge: 210 pixels reach 30 into the shorter monitor.
        {"bottom panel on the left",
         {{0, 0, 0, 210, 0, 0, 0, 0, 0, 0, 0, 1439}},
         {0, 0, 1440, 870},
         right},
        {"top panel on the right",
         {{0, 0, 40, 0, 0, 0, 0, 0, 1440, 3359, 0, 0}},
         left,
         {1440, 40, 1920, 1040}},
        {"top panel across both",
         {{0, 0, 25, 0, 0, 0, 0, 0, 0, 3359, 0, 0}},
         {0, 25, 1440, 875},
         {1440, 25, 1920, 1055}},
        // A left strut spans the root's left edge, which only the left monitor touches.
        {"left dock", {{64, 0, 0, 0, 0, 899, 0, 0, 0, 0, 0, 0}}, {64, 0, 1376, 900}, right},
        {"right dock", {{0, 48, 0, 0, 0, 0, 0, 1079, 0, 0, 0, 0}}, left, {1440, 0, 1872, 1080}},
        // A bottom strut below the left monitor's bottom edge covers nothing of it.
        {"bottom panel under the right only",
         {{0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 1440, 3359}},
         left,
         {1440, 0, 1920, 980}},
        {"plain strut, whole edges",
         {X11Screens::fromPlainStrut({0, 0, 30, 0})},
         {0, 30, 1440, 870},
         {1440, 30, 1920, 1050}},
        {"the larger of two struts on one edge",
         {{0, 0, 20, 0, 0, 0, 0, 0, 0, 3359, 0, 0}, {0, 0, 35, 0, 0, 0, 0, 0, 0, 100, 0, 0}},
         {0, 35, 1440, 865},
         {1440, 20, 1920, 1060}},
    };
    // Both monitors get the same struts, so each case also shows which one must stay untouched.
    // With a depth of 48 at the right, the free area ends at 3360 - 48 = 3312, which leaves 3312 -
    // 1440 = 1872 pixels. Of two top struts, 20 and 35 deep, the second ends at column 100, so the
    // left monitor loses 35 rows and the right one 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceRect leftVisible =
            X11Screens::visibleArea(left, c.struts, rootWidth, rootHeight);
        const DeviceRect rightVisible =
            X11Screens::visibleArea(right, c.struts, rootWidth, rootHeight);
        EXPECT_EQ(leftVisible, c.leftVisible) << leftVisible.x << "," << leftVisible.y << " "
                                              << leftVisible.width << "x" << leftVisible.height;
        EXPECT_EQ(rightVisible, c.rightVisible) << rightVisible.x << "," << rightVisible.y << " "
                                                << rightVisible.width << "x" << rightVisible.height;
    }
}

TEST(X11ScreensTest, APanelCoveringTheWholeMonitorLeavesAnEmptyArea) {
    // The strut is 1000 deep and the monitor 900 high, so plain subtraction would give -100; the
    // height has to stop at zero.
    const DeviceRect visible = X11Screens::visibleArea(
        left, {{0, 0, 1000, 0, 0, 0, 0, 0, 0, 1439, 0, 0}}, rootWidth, rootHeight);
    EXPECT_EQ(visible.height, 0);
}

TEST(X11ScreensTest, ThePrimaryComesFirstAndTheOthersKeepTheirOrder) {
    // The primary stands third here, so swapping it with the first entry would give P, B, A, C and
    // fail; it has to be moved ahead of the others.
    const std::vector<X11Screens::Monitor> monitors = {{"A", {0, 0, 10, 10}, false, {}, {}},
                                                       {"B", {10, 0, 10, 10}, false, {}, {}},
                                                       {"P", {20, 0, 10, 10}, true, {}, {}},
                                                       {"C", {30, 0, 10, 10}, false, {}, {}}};
    std::vector<std::string> names;
    for (const auto& monitor : X11Screens::primaryFirst(monitors)) names.push_back(monitor.name);
    EXPECT_EQ(names, (std::vector<std::string>{"P", "A", "B", "C"}));
}

TEST(X11ScreensTest, AnEdidGivesItsMakerProductAndSerial) {
    using Bytes = std::vector<std::uint8_t>;
    // "DEL" packed in five-bit letters, product 0xA0B1 and serial 77, both little-endian.
    const Bytes dell{0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00,
                     0x10, 0xac, 0xb1, 0xa0, 0x4d, 0x00, 0x00, 0x00};
    Bytes badHeader = dell;
    badHeader[1] = 0x00;
    Bytes noLetter = dell;
    noLetter[8] = 0x00;
    noLetter[9] = 0x00;
    Bytes highSerial = dell;
    // The last byte is the serial's highest: 0xff000000 + 77 is 4278190157. Read as a signed
    // number it would come out negative.
    highSerial[15] = 0xff;
    const struct {
        std::string label;
        Bytes bytes;
        std::string identity;
    } cases[] = {
        {"a base block", dell, "DEL-A0B1-77"},
        {"a serial with the top bit set", highSerial, "DEL-A0B1-4278190157"},
        {"cut short", Bytes(dell.begin(), dell.begin() + 15), ""},
        {"not an EDID header", badHeader, ""},
        {"a maker that is no letters", noLetter, ""},
        {"nothing", {}, ""},
    };
    // An empty identity stands for unusable bytes. The case cut short has 15 bytes, one less than
    // the serial's end needs, and the empty one may pass a null pointer with a size of zero.
    for (const auto& c : cases) {
        EXPECT_EQ(X11Screens::edidIdentity(c.bytes.data(), c.bytes.size()), c.identity) << c.label;
    }
}

}  // namespace
}  // namespace zelvaro
