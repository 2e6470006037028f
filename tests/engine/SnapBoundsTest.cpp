// Whatever a stored section holds, a snap asks only for a window on the desktop, of at least
// 1 x 1 and at most X's largest size; a section that cannot give one is not snapped.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "OverlayDragFixture.h"
#include "engine/SnapTargeting.h"

namespace zelvaro {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(SnapBounds, TheTargetIsCutToTheDesktop) {
    const WindowRect desktop{0, 0, 3360, 1080};
    struct Case {
        std::string label;
        WindowRect target;
        std::optional<WindowRect> bounded;
    };
    const std::vector<Case> cases = {
        {"inside", {100, 50, 800, 600}, WindowRect{100, 50, 800, 600}},
        {"the whole desktop", desktop, desktop},
        {"beyond the right edge", {3000, 0, 960, 540}, WindowRect{3000, 0, 360, 540}},
        {"above the top", {0, -1350, 720, 2250}, WindowRect{0, 0, 720, 900}},
        {"a billion wide", {0, 0, 1.44e12, 900}, WindowRect{0, 0, 3360, 900}},
        {"just 1 x 1 left", {3359, 1079, 50, 50}, WindowRect{3359, 1079, 1, 1}},
        {"off the desktop", {4000, 0, 500, 500}, std::nullopt},
        {"less than a pixel wide", {10, 10, 0.288, 900}, std::nullopt},
        {"zero high", {10, 10, 500, 0}, std::nullopt},
        {"negative width", {720, 0, -288, 900}, std::nullopt},
        {"infinite", {0, 0, infinity, 900}, std::nullopt},
        {"not a number", {nan, 0, 100, 100}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapTargeting::boundToDesktop(c.target, desktop), c.bounded) << c.label;
    }
    // A desktop wider than X can make a window is still held to X's largest size.
    const auto wide = SnapTargeting::boundToDesktop({0, 0, 1e6, 1e6}, {0, 0, 1e6, 1e6});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), (Size{65535, 65535}));
}

TEST(SnapBounds, TheDesktopIsTheBoundingBoxOfEveryScreenInWindowCoordinates) {
    const Frame primary{0, 0, 1440, 900};
    EXPECT_EQ(
        SnapTargeting::desktopRect({SimDesktop::makeScreen("left", primary),
                                    SimDesktop::makeScreen("right", {1440, -180, 1920, 1080})},
                                   primary),
        (WindowRect{0, 0, 3360, 1080}));
    EXPECT_EQ(SnapTargeting::desktopRect({}, primary), (WindowRect{0, 0, 1440, 900}));
}

// Stored sections with values a hand-edited or damaged file can hold, snapped on the left
// monitor of the two (desktop: window x 0 to 3360, y 0 to 1080).
class OddSections : public OverlayDragFixture {
  protected:
    void useSection(const std::string& json) {
        folder.write("UserLayouts.json", R"({"Odd":[)" + json + "]}");
        layouts->load();
        layouts->setCurrentLayoutName("Odd");
    }
    void snapAt(Point pointer) {
        desktop.dragWindow(window, {300, 790}, {{pointer.x + 5, pointer.y}});
        desktop.pressModifier(modifierControl);
        desktop.dragWindow(window, desktop.mouseLocation(), {pointer});
        console.clear();
        desktop.releaseButton();
        desktop.releaseModifier(modifierControl);
        desktop.advanceTime(0.5);
    }
};

TEST_F(OddSections, ASnapNeverAsksForAFrameOffTheDesktopOrSmallerThanOnePixel) {
    struct Case {
        std::string label;
        std::string section;
        Point pointer;
        std::optional<WindowRect> snappedTo;
    };
    const std::string notSnapped =
        "Section 1 lies off the screens or is too small to hold a window; the window is not "
        "snapped";
    const std::vector<Case> cases = {
        {"a billion wide",
         R"({"widthPercentage":1e9,"heightPercentage":1,"xPercentage":0,"yPercentage":0})",
         {700, 450},
         WindowRect{0, 0, 3360, 900}},
        {"two and a half high",
         R"({"widthPercentage":0.5,"heightPercentage":2.5,"xPercentage":0,"yPercentage":0})",
         {300, 450},
         WindowRect{0, 0, 720, 900}},
        {"reaching past the right monitor",
         R"({"widthPercentage":1,"heightPercentage":1,"xPercentage":1.5,"yPercentage":0})",
         {2300, 450},
         std::nullopt},
        {"zero wide, hovered through its centre box",
         R"({"widthPercentage":0,"heightPercentage":0.5,"xPercentage":0.5,"yPercentage":0.25})",
         {730, 450},
         std::nullopt},
        {"negative width, hovered through its centre box",
         R"({"widthPercentage":-0.2,"heightPercentage":0.5,"xPercentage":0.5,"yPercentage":0.25})",
         {576, 450},
         std::nullopt},
        {"a third of a pixel wide",
         R"({"widthPercentage":0.0002,"heightPercentage":0.5,"xPercentage":0.5,"yPercentage":0.25})",
         {730, 450},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        useSection(c.section);
        // A window of its own: one snapped before would get its size back when dragged.
        window = desktop.createWindow({100, 100, 400, 300});
        desktop.clearRequests();
        snapAt(c.pointer);
        if (c.snappedTo) {
            ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
            EXPECT_EQ(desktop.setFrameRequests().front().position, c.snappedTo->topLeft());
            EXPECT_EQ(desktop.setFrameRequests().front().size, c.snappedTo->size());
            EXPECT_TRUE(console.lines().empty());
        } else if (c.label.rfind("reaching", 0) == 0) {
            // The overlay followed the pointer onto the right monitor, where the section lies
            // beyond the desktop: nothing under the pointer, nothing snapped, nothing said.
            EXPECT_TRUE(desktop.setFrameRequests().empty());
        } else {
            EXPECT_TRUE(desktop.setFrameRequests().empty());
            EXPECT_EQ(console.lines(), std::vector<std::string>{notSnapped});
        }
        EXPECT_FALSE(flags.isOverlayShown);
        EXPECT_EQ(visibleOverlayWindows(), 0u);
        desktop.flush();
    }
}

}  // namespace
}  // namespace zelvaro
