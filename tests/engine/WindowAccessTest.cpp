/*
 * Checks, against a simulated desktop, what the window calls return, what they print and where
 * they leave the window. Each table row gives the window's options, an optional preparation that
 * makes something fail, the call to make, and the console lines and bounds expected afterwards.
 * One parameterised body runs the rows, so a new case needs a row and no new test code. Each row
 * gets a desktop of its own, so a failure set up in one does not reach the next.
 */
#include "engine/WindowAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/ConsoleCapture.h"
#include "support/SimDesktop.h"

namespace zelvaro {
namespace {

// Differs from the frame that setFrame asks for in all four values, so the final bounds tell which
// of position and size was applied.
constexpr WindowRect startBounds{100, 50, 400, 300};

struct AccessCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }
    SimDesktop::WindowOptions options;
    // Runs once the window exists and before the call under test; null when the row needs no
    // preparation.
    std::function<void(SimDesktop&, ClientWindow)> prepare;
    std::function<void(const WindowAccess&, ClientWindow)> act;
    // The whole console output in order; an empty list means that the call must print nothing.
    std::vector<std::string> expectedLines;
    WindowRect expectedBounds;
};

class WindowAccessMessages : public testing::TestWithParam<AccessCase> {};

TEST_P(WindowAccessMessages, PrintsExactlyItsLines) {
    const AccessCase& c = GetParam();
    SimDesktop desktop;
    const ClientWindow window = desktop.createWindow(startBounds, c.options);
    if (c.prepare) c.prepare(desktop, window);
    const WindowAccess access(desktop);
    // Constructed after the window and its preparation, so that the lines compared below are those
    // of the call under test.
    ConsoleCapture console;
    c.act(access, window);
    EXPECT_EQ(console.lines(), c.expectedLines);
    // A destroyed window has no bounds to compare. Such a row is judged by its returned value and
    // its lines, and its expectedBounds goes unused.
    if (auto bounds = desktop.boundsOf(window)) {
        EXPECT_EQ(*bounds, c.expectedBounds);
    }
}

// Lets the two halves of a frame change fail independently, with zero for a half that succeeds.
// For example, refusing(2, 0) leaves the position at 100, 50 while the size still becomes 640 x
// 480.
SimDesktop::WindowOptions refusing(WindowErrorCode position, WindowErrorCode size) {
    SimDesktop::WindowOptions options;
    options.positionError = position;
    options.sizeError = size;
    return options;
}

void setFrame(const WindowAccess& access, ClientWindow window) {
    access.setWindowFrame(window, {10, 20, 640, 480});
}

INSTANTIATE_TEST_SUITE_P(
    WindowAccess, WindowAccessMessages,
    testing::Values(AccessCase{"NegativeWindowIdCode",
                               {},
                               [](SimDesktop& d, ClientWindow w) { d.failWindowNumber(w, 3); },
                               [](const WindowAccess& a, ClientWindow w) {
                                   // The error code shows up in the printed line; the caller gets
                                   // an empty optional.
                                   EXPECT_EQ(a.getWindowID(w), std::nullopt);
                               },
                               {"Failed to get window ID, error code: 3"},
                               startBounds},
                    AccessCase{"NoWindowInfo",
                               {},
                               [](SimDesktop& d, ClientWindow w) { d.failWindowInfo(w, true); },
                               [](const WindowAccess& a, ClientWindow w) {
                                   EXPECT_EQ(a.getWindowBounds(w), std::nullopt);
                               },
                               {"Failed to retrieve window info"},
                               startBounds},
                    AccessCase{"BoundsOfAWindowThatWentAway",
                               {},
                               [](SimDesktop& d, ClientWindow w) { d.destroyWindow(w); },
                               [](const WindowAccess& a, ClientWindow w) {
                                   // To the caller, a window that is gone looks like one whose
                                   // info cannot be read: no bounds, and the same line.
                                   EXPECT_EQ(a.getWindowBounds(w), std::nullopt);
                               },
                               {"Failed to retrieve window info"},
                               startBounds},
                    AccessCase{"IdAndBoundsSucceedSilently",
                               {},
                               nullptr,
                               [](const WindowAccess& a, ClientWindow w) {
                                   // On the simulated desktop a window's ID equals its handle, so
                                   // w serves as the expected value.
                                   EXPECT_EQ(a.getWindowID(w), w);
                                   EXPECT_EQ(a.getWindowBounds(w), startBounds);
                               },
                               {},
                               startBounds},
                    AccessCase{
                        "FrameAppliedSilently", {}, nullptr, setFrame, {}, {10, 20, 640, 480}},
                    // A refused position does not stop the size.
                    AccessCase{"PositionRefusedStillResized",
                               refusing(2, 0),
                               nullptr,
                               setFrame,
                               {"Failed to set window position, error code: 2"},
                               {100, 50, 640, 480}},
                    AccessCase{"SizeRefused",
                               refusing(0, 8),
                               nullptr,
                               setFrame,
                               {"Failed to set window size, error code: 8"},
                               {10, 20, 400, 300}},
                    AccessCase{"BothRefusedPositionFirst",
                               refusing(3, 8),
                               nullptr,
                               setFrame,
                               {"Failed to set window position, error code: 3",
                                "Failed to set window size, error code: 8"},
                               startBounds},
                    AccessCase{"SizeOnlyRefused",
                               refusing(0, 16),
                               nullptr,
                               [](const WindowAccess& a, ClientWindow w) {
                                   // No position is requested here, so a refusal gives a single
                                   // line and the window stays as it was.
                                   a.setWindowSize(w, {640, 480});
                               },
                               {"Failed to set window size, error code: 16"},
                               startBounds},
                    AccessCase{"SizeOnlyKeepsPosition",
                               {},
                               nullptr,
                               [](const WindowAccess& a, ClientWindow w) {
                                   // x and y must stay 100 and 50 while 400 x 300 becomes 640 x
                                   // 480.
                                   a.setWindowSize(w, {640, 480});
                               },
                               {},
                               {100, 50, 640, 480}}),
    [](const testing::TestParamInfo<AccessCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zelvaro
