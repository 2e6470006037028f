/*
 * Checks how a window's size hints are read from raw property values and then used to size and
 * place the window. Reading keeps the fields whose flags are set, constraining turns a wanted
 * client size into an allowed one, and fitting places the resulting outer frame in a section of
 * the screen. Constraining works on the client without decorations, while fitting takes and
 * returns outer rectangles. The expected numbers are whole pixels, with fractions dropped.
 */
#include "platform/x11/X11SizeHints.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zelvaro {

// Lets GoogleTest print rectangles in failure messages. It is found through argument-dependent
// lookup, which does not look into an unnamed namespace, so it has to stand before that one opens.
void PrintTo(const DeviceRect& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

namespace {

using Size = X11SizeHints::Size;

// xterm with its default font: 6 x 13 cells past a base of 10 x 4.
X11SizeHints terminal() {
    X11SizeHints hints;
    hints.base = Size{10, 4};
    // The base plus a single cell: 10 + 6 by 4 + 13.
    hints.minimum = Size{16, 17};
    hints.increments = Size{6, 13};
    return hints;
}

X11SizeHints minimum(std::int32_t width, std::int32_t height) {
    X11SizeHints hints;
    hints.minimum = Size{width, height};
    return hints;
}

// Each Size here is a ratio of width to height, not a size in pixels. The same pair given twice
// allows exactly one ratio.
X11SizeHints aspect(Size low, Size high) {
    X11SizeHints hints;
    hints.minAspect = low;
    hints.maxAspect = high;
    return hints;
}

TEST(X11SizeHintsTest, ReadsTheFieldsTheFlagsName) {
    // Flags: minimum, increments, base size; the maximum's values are there but not flagged.
    const std::vector<std::uint32_t> values{(1u << 4) | (1u << 6) | (1u << 8),
                                            0,
                                            0,
                                            0,
                                            0,
                                            16,
                                            17,
                                            100,
                                            100,
                                            6,
                                            13,
                                            0,
                                            0,
                                            0,
                                            0,
                                            10,
                                            4,
                                            1};
    const X11SizeHints hints = X11SizeHints::fromValues(values);
    EXPECT_EQ(hints.minimum, (Size{16, 17}));
    EXPECT_EQ(hints.increments, (Size{6, 13}));
    EXPECT_EQ(hints.base, (Size{10, 4}));
    // The values 100 and 100 are present, but bit 5, the maximum's flag, is not set.
    EXPECT_FALSE(hints.maximum);
    EXPECT_FALSE(hints.minAspect);
    // Too short a property, or zero steps, bound nothing.
    EXPECT_FALSE(X11SizeHints::fromValues({0x40, 0, 0}).increments);
    // Long enough and flagged, but a step of zero could not be divided by, so it must count as no
    // increments.
    std::vector<std::uint32_t> zeroSteps(18, 0);
    zeroSteps[0] = 1u << 6;
    EXPECT_FALSE(X11SizeHints::fromValues(zeroSteps).increments);
}

TEST(X11SizeHintsTest, ConstrainGivesTheLargestAllowedSizeWithinTheWantedOne) {
    struct Case {
        std::string name;
        X11SizeHints hints;
        Size wanted;
        Size expected;
    };
    X11SizeHints capped;
    capped.maximum = Size{200, 100};
    // The height past the base is 455 - 50 = 405, and 720 x 405 is exactly 16:9, so nothing
    // changes. Taken on the full height, the ratio would be too narrow and the height would be
    // cut.
    X11SizeHints aspectPastBase = aspect({16, 9}, {16, 9});
    aspectPastBase.base = Size{0, 50};
    // The terminal fits 118 steps of 6 into 710 and 34 steps of 13 into 446, giving 118 * 6 + 10 =
    // 718 and 34 * 13 + 4 = 446. For 16:9 the side that is too long shrinks: 720 * 9 / 16 = 405 in
    // the taller box, 450 * 16 / 9 = 800 in the wider one.
    const Case cases[] = {
        {"no hints", {}, {720, 450}, {720, 450}},
        {"whole steps past the base", terminal(), {720, 450}, {718, 446}},
        {"the minimum wins over the wanted size", minimum(400, 500), {360, 300}, {400, 500}},
        {"the maximum", capped, {360, 300}, {200, 100}},
        {"16:9 in a taller box: lower", aspect({16, 9}, {16, 9}), {720, 450}, {720, 405}},
        {"16:9 in a wider box: narrower", aspect({16, 9}, {16, 9}), {960, 450}, {800, 450}},
        {"a ratio within the range stays", aspect({1, 2}, {2, 1}), {720, 450}, {720, 450}},
        {"the aspect is of the size past the base", aspectPastBase, {720, 455}, {720, 455}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hints.constrain(c.wanted), c.expected);
    }
}

TEST(X11SizeHintsTest, FitCentresASmallerWindowAndKeepsALargerOneWholeOnTheWorkArea) {
    struct Case {
        std::string name;
        X11SizeHints hints;
        DeviceRect section;
        DeviceRect workArea;
        DeviceRect expected;
    };
    const DeviceRect screen{0, 0, 1440, 900};
    // A 27-pixel panel at the top; the area still ends at 27 + 873 = 900, the screen's bottom.
    const DeviceRect belowPanel{0, 27, 1440, 873};
    // A window smaller than its section is centred: 407 rows in 452 leave 45, so it starts at 22.
    // A larger one starts at the section's corner and moves back by what sticks out. From (720,
    // 450), 800 x 600 would end at (1520, 1050), so it moves by 80 and 150 to (640, 300). If it
    // exceeds the work area itself, the top-left corner wins and the far sides stick out.
    const Case cases[] = {
        {"a window that takes the size fills the section",
         {},
         {720, 0, 720, 450},
         screen,
         {720, 0, 720, 450}},
        // 718 x 446 client, 2 px decoration each way: 720 x 448 in 720 x 450.
        {"a terminal shares its gap", terminal(), {0, 0, 720, 450}, screen, {0, 1, 720, 448}},
        {"16:9 centred in a taller section",
         aspect({16, 9}, {16, 9}),
         {0, 0, 722, 452},
         screen,
         {0, 22, 722, 407}},
        {"too large in the top-left quarter: at its corner",
         minimum(798, 598),
         {0, 0, 720, 450},
         screen,
         {0, 0, 800, 600}},
        {"too large in the bottom-right quarter: moved in only as far as needed",
         minimum(798, 598),
         {720, 450, 720, 450},
         screen,
         {640, 300, 800, 600}},
        {"too large for the work area: at its top-left",
         minimum(1598, 998),
         {720, 450, 720, 450},
         screen,
         {0, 0, 1600, 1000}},
        {"taller than a section under a panel: kept below the panel",
         minimum(298, 598),
         {0, 27, 720, 436},
         belowPanel,
         {0, 27, 720, 600}},
        {"taller than a section at the bottom: kept above the screen's edge",
         minimum(298, 598),
         {0, 463, 720, 437},
         belowPanel,
         {0, 300, 720, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The decorations are totals for both sides together. They come off the section before the
        // hints apply and are added back afterwards, so a minimum of 798 x 598 gives a frame of
        // 800 x 600.
        EXPECT_EQ(c.hints.fit(c.section, {2, 2}, c.workArea), c.expected);
    }
}

// A window manager that gave a larger size than asked (keeping an aspect its own way): the
// shape it gave, scaled into the section and centred.
TEST(X11SizeHintsTest, FitScalesTheShapeAWindowManagerGaveIntoTheSection) {
    // With decorations the first shape is 720 x 354, and the 96 rows left over put it at y = 48.
    // In the second case 450 x 900 is halved to 225 x 450, and half of the 495 columns left over
    // gives x = 247.
    const DeviceRect screen{0, 0, 1440, 900};
    // A 913 x 448 client for a 720 x 450 section: its shape within 718 x 448 is 718 x 352.
    EXPECT_EQ(X11SizeHints{}.fit({0, 0, 720, 450}, {2, 2}, screen, Size{913, 448}),
              (DeviceRect{0, 48, 720, 354}));
    // Taller than wide: the height fills the section.
    EXPECT_EQ(X11SizeHints{}.fit({0, 0, 720, 450}, {0, 0}, screen, Size{450, 900}),
              (DeviceRect{247, 0, 225, 450}));
}

}  // namespace
}  // namespace zelvaro
