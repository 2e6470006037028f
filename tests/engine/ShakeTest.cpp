#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace zelvaro {
namespace {

// One drag step: the clock advances by `dt` seconds, then the pointer (and the window)
// moves by (dx, dy).
struct Move {
    double dt;
    double dx;
    double dy = 0;
};

class ShakeFixture : public EngineFixture {
  protected:
    void shake(const std::vector<Move>& moves) {
        for (const Move& move : moves) {
            desktop.advanceTime(move.dt);
            const Point at = desktop.mouseLocation();
            desktop.dragWindow(window, at, {{at.x + move.dx, at.y + move.dy}});
        }
    }
    // Grabs the window on its title bar, with no samples yet.
    void grab() { desktop.dragWindow(window, titleBar, {}); }

    // Ten points right, ten left, 0.01 s apart: a reversal at 200000 points/s².
    const std::vector<Move> backAndForth{{0.01, 10}, {0.01, 10}, {0.01, -10}};
};

struct ShakeCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Move> moves;
    double threshold = 50000;
    bool shakeToSnap = true;
    std::string modifierKey = "Control";
    bool shown = true;
};

class Shakes : public ShakeFixture, public testing::WithParamInterface<ShakeCase> {};

TEST_P(Shakes, ToggleOnlyAtAHardReversal) {
    const ShakeCase& c = GetParam();
    settings.setShakeAccelerationThreshold(c.threshold);
    settings.setShakeToSnap(c.shakeToSnap);
    settings.setModifierKey(c.modifierKey);
    grab();
    shake(c.moves);
    EXPECT_EQ(flags.isOverlayShown, c.shown);
    EXPECT_EQ(overlay("Corners").isShown(), c.shown);
}

const std::vector<Move> hardReversal{{0.01, 10}, {0.01, 10}, {0.01, -10}};

INSTANTIATE_TEST_SUITE_P(
    Shake, Shakes,
    testing::Values(ShakeCase{"AboveThreshold", hardReversal, 150000},
                    ShakeCase{"BelowThreshold", hardReversal, 250000, true, "Control", false},
                    ShakeCase{"Vertical", {{0.01, 0, 10}, {0.01, 0, 10}, {0.01, 0, -10}}},
                    ShakeCase{"SpeedingUpIsNoReversal",
                              {{0.01, 10}, {0.01, 10}, {0.01, 200}},
                              50000,
                              true,
                              "Control",
                              false},
                    // A component at 0 has no direction, so turning from x to y is no reversal.
                    ShakeCase{"TurningIsNoReversal",
                              {{0.01, 10}, {0.01, 10}, {0.01, 0, 10}},
                              50000,
                              true,
                              "Control",
                              false},
                    ShakeCase{"ShakeToSnapOff", hardReversal, 50000, false, "Control", false},
                    ShakeCase{"OnlyWayWithoutModifierKey", hardReversal, 50000, true, "None", true},
                    // Two samples at one clock reading give no velocity and neither reverse nor
                    // toggle, nor make the next sample look like one.
                    ShakeCase{"ZeroInterval",
                              {{0.01, 10, 10}, {0.01, 10, 10}, {0, -10, -10}, {0.01, 10, 10}},
                              50000,
                              true,
                              "Control",
                              false},
                    ShakeCase{"ZeroIntervalStandingStill",
                              {{0.01, 10}, {0.01, 10}, {0, 0}, {0.01, -10}},
                              50000,
                              true,
                              "Control",
                              false},
                    ShakeCase{"ShakeAfterZeroInterval",
                              {{0.01, 10}, {0.01, 10}, {0, 10}, {0.01, 10}, {0.01, -10}}},
                    // Moves read in a burst a fraction of a millisecond apart: a pixel of
                    // tremor among them is no reversal.
                    ShakeCase{"TremorReadInABurst",
                              {{0.01, 10}, {0.01, 10}, {0.0005, -1}, {0.0005, 1}, {0.01, 10}},
                              50000,
                              true,
                              "Control",
                              false},
                    // A real reversal still counts when part of it comes in a burst: the
                    // next sample spans the left-out one.
                    ShakeCase{"ReversalPartlyReadInABurst",
                              {{0.01, 10}, {0.01, 10}, {0.002, -10}, {0.008, -10}}}),
    [](const testing::TestParamInfo<ShakeCase>& info) { return info.param.name; });

struct SpacingCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.name; }
    double wait;
    bool shown;
};

class ShakeSpacing : public ShakeFixture, public testing::WithParamInterface<SpacingCase> {};

TEST_P(ShakeSpacing, SecondShakeHidesOnlyAfterTheSpacing) {
    const SpacingCase& c = GetParam();
    grab();
    shake(hardReversal);
    ASSERT_TRUE(flags.isOverlayShown);
    // Reversing again at once is a shake too, but too soon after the first.
    shake({{0.01, 10}});
    ASSERT_TRUE(flags.isOverlayShown);
    shake({{c.wait, 10}, {0.01, 10}, {0.01, -10}});
    EXPECT_EQ(flags.isOverlayShown, c.shown);
    EXPECT_EQ(overlay("Corners").isShown(), c.shown);
}

// The last reversal comes 0.03 s after the wait, counted from the first toggle.
INSTANTIATE_TEST_SUITE_P(Shake, ShakeSpacing,
                         testing::Values(SpacingCase{"Within", 0.7, true},
                                         SpacingCase{"After", 0.8, false}),
                         [](const testing::TestParamInfo<SpacingCase>& info) {
                             return info.param.name;
                         });

class ShakeAfterRelease : public ShakeFixture, public testing::WithParamInterface<SpacingCase> {};

TEST_P(ShakeAfterRelease, NoToggleForOneAndAHalfSeconds) {
    const SpacingCase& c = GetParam();
    desktop.pressModifier(modifierControl);
    dragFromTitleBar({overGap});
    desktop.releaseButton();
    desktop.releaseModifier(modifierControl);
    ASSERT_FALSE(flags.isOverlayShown);

    grab();
    shake({{c.wait, 10}, {0.01, 10}, {0.01, -10}});
    EXPECT_EQ(flags.isOverlayShown, c.shown);
}

// The reversal comes 0.02 s after the wait, counted from the release.
INSTANTIATE_TEST_SUITE_P(Shake, ShakeAfterRelease,
                         testing::Values(SpacingCase{"Within", 1.4, false},
                                         SpacingCase{"After", 1.6, true}),
                         [](const testing::TestParamInfo<SpacingCase>& info) {
                             return info.param.name;
                         });

using ShakeTest = ShakeFixture;

TEST_F(ShakeTest, ShakeShownOverlaySnapsOnDrop) {
    grab();
    shake(hardReversal);
    ASSERT_TRUE(flags.isOverlayShown);
    dragTo(overLowerLeft);
    desktop.releaseButton();
    ASSERT_EQ(desktop.setFrameRequests().size(), 1u);
    EXPECT_EQ(desktop.setFrameRequests().front().position, lowerLeftTarget.topLeft());
    EXPECT_FALSE(flags.isOverlayShown);
}

TEST_F(ShakeTest, ShakeSelectsThePerDesktopLayoutBeforeShowing) {
    preferences->setLayoutForCurrentSpace("Whole");
    grab();
    shake(hardReversal);
    EXPECT_EQ(layouts->currentLayoutName(), "Whole");
    EXPECT_TRUE(overlay("Whole").isShown());
    EXPECT_FALSE(overlay("Corners").isShown());
}

TEST_F(ShakeTest, ShakeHidesAnOverlayShownByTheKey) {
    desktop.pressModifier(modifierControl);
    grab();
    shake(hardReversal);
    EXPECT_FALSE(flags.isOverlayShown);
    EXPECT_FALSE(overlay("Corners").isShown());
    // The key is still down; letting go changes nothing.
    desktop.releaseModifier(modifierControl);
    EXPECT_EQ(overlay("Corners").count("show"), 1);
}

}  // namespace
}  // namespace zelvaro
