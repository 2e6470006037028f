#include "platform/gnome/GnomeShellState.h"

#include <gtest/gtest.h>

#include "platform/gnome/GnomeWindowEvents.h"

namespace zelvaro {
namespace {

// Two monitors side by side, the primary on the right and lower, so that no conversion can
// pass by taking the stage's origin for the primary's.
GnomeShellState twoMonitors() {
    GnomeShellState state;
    state.setMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0, {}, {}},
                       {{1920, 180, 1440, 900}, {1920, 212, 1440, 868}, 2.0, {}, {}}},
                      1);
    return state;
}

TEST(GnomeShellState, ScreensArePrimaryFirstInGlobalCoordinates) {
    const std::vector<Screen> screens = twoMonitors().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].frame, (Frame{0, 0, 1440, 900}));
    // The work area lacks the top bar's 32 pixels at the top: its bottom edge stays.
    EXPECT_EQ(screens[0].visibleFrame, (Frame{0, 0, 1440, 868}));
    EXPECT_EQ(screens[1].frame, (Frame{-1920, 0, 1920, 1080}));
    EXPECT_EQ(screens[1].visibleFrame, (Frame{-1920, 40, 1920, 1040}));
    EXPECT_NE(screens[0].id, screens[1].id);
}

TEST(GnomeShellState, ConversionsGoBothWays) {
    const GnomeShellState state = twoMonitors();
    const DeviceRect shell{2000, 300, 640, 480};
    const WindowRect rect = state.toWindowRect(shell);
    EXPECT_EQ(rect, (WindowRect{80, 120, 640, 480}));
    EXPECT_EQ(state.fromWindowRect(rect), shell);
    const Frame frame = state.toFrame(shell);
    EXPECT_EQ(frame, (Frame{80, 900 - 120 - 480, 640, 480}));
    EXPECT_EQ(state.fromFrame(frame), shell);
    // Fractions of a point round to the nearest pixel.
    EXPECT_EQ(state.fromWindowRect({80.4, 119.6, 640.5, 479.4}), (DeviceRect{2000, 300, 641, 479}));
}

TEST(GnomeShellState, PointerIsGlobalAndModifiersMapToZelvarosFlags) {
    GnomeShellState state = twoMonitors();
    state.setPointer(1920 + 100, 180 + 50, GnomeShellState::shellControl);
    EXPECT_EQ(state.mouseLocation(), (Point{100, 850}));
    struct Case {
        std::uint32_t mask;
        ModifierFlags flags;
        MouseButtons buttons;
    };
    const Case cases[] = {
        {0, 0, 0},
        {GnomeShellState::shellControl, modifierControl, 0},
        {GnomeShellState::shellAlt, modifierAlt, 0},
        {GnomeShellState::shellMod4, modifierSuper, 0},
        {GnomeShellState::shellSuper, modifierSuper, 0},
        // Caps Lock is no modifier of Zelvaro's; button 1 is a button.
        {GnomeShellState::shellShift | (1u << 1) | GnomeShellState::shellButton1, modifierShift,
         primaryMouseButton},
        {GnomeShellState::shellControl | GnomeShellState::shellAlt | GnomeShellState::shellButton1,
         modifierControl | modifierAlt, primaryMouseButton},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GnomeShellState::modifierFlagsFromShell(c.mask), c.flags) << c.mask;
        EXPECT_EQ(GnomeShellState::buttonsFromShell(c.mask), c.buttons) << c.mask;
    }
}

TEST(GnomeShellState, WindowsAreNamedByTheLowHalfOfTheirIdAndForgottenWhenRemoved) {
    GnomeShellState state = twoMonitors();
    const std::uint64_t id = 0x100000007ull;
    EXPECT_TRUE(state.addWindow({id, {2000, 300, 640, 480}, 42, "XTerm", "xterm"}));
    EXPECT_FALSE(state.addWindow({id, {2000, 300, 640, 480}, 42, "XTerm", "xterm"}));
    const ClientWindow window = GnomeShellState::clientWindow(id);
    EXPECT_EQ(window.xid, 7u);
    ASSERT_NE(state.window(window), nullptr);
    EXPECT_EQ(state.window(window)->id, id);
    // A report for another id with the same low half is not this window's.
    EXPECT_FALSE(state.changeWindow(0x200000007ull, {0, 0, 1, 1}));
    EXPECT_FALSE(state.removeWindow(0x200000007ull));
    EXPECT_TRUE(state.changeWindow(id, {1920, 212, 700, 500}));
    EXPECT_EQ(state.window(window)->frame, (DeviceRect{1920, 212, 700, 500}));

    state.setFocusedWindow(id);
    EXPECT_EQ(state.focusedWindow(), window);
    const auto gone = state.removeWindow(id);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->title, "xterm");
    EXPECT_EQ(state.window(window), nullptr);
    EXPECT_FALSE(state.focusedWindow());
}

TEST(GnomeShellState, MainScreenHoldsTheFocusedWindowsCentre) {
    GnomeShellState state = twoMonitors();
    EXPECT_EQ(state.mainScreen()->frame, (Frame{0, 0, 1440, 900}));
    state.addWindow({5, {100, 100, 800, 600}, 1, "", ""});
    state.setFocusedWindow(5);
    EXPECT_EQ(state.mainScreen()->frame, (Frame{-1920, 0, 1920, 1080}));
    const auto index = state.monitorIndex(*state.mainScreen());
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(GnomeShellState().mainScreen());
}

TEST(GnomeShellState, LaunchesAreAProcesssFirstWindow) {
    GnomeShellState state;
    EXPECT_TRUE(state.isNewProcess(42));
    EXPECT_FALSE(state.isNewProcess(42));
    EXPECT_FALSE(state.isNewProcess(0));
    EXPECT_EQ(GnomeWindowEvents::describeApplication("org.gnome.gtk4-demo", 42),
              "org.gnome.gtk4-demo (pid 42)");
    EXPECT_EQ(GnomeWindowEvents::describeApplication("", 0), "Unknown");
}

// A window is opened once, at its first showing, and only when it was added while observed;
// the application names are the windows' classes, Zelvaro's own left out.
TEST(GnomeShellState, AWindowAddedWhileObservedOpensAtItsFirstShowing) {
    GnomeShellState state;
    GnomeWindowEvents events(state, 7);
    const GnomeWindow before{1, {0, 0, 100, 100}, 40, "org.gnome.Console", "Console"};
    state.addWindow(before);
    events.windowAdded(before, true);  // not observed yet
    std::vector<std::uint32_t> opened;
    WindowEventSource::Handlers handlers;
    handlers.windowOpened = [&](ClientWindow window) { opened.push_back(window.xid); };
    events.startObserving(handlers);

    const GnomeWindow later{2, {0, 0, 100, 100}, 41, "org.gnome.TextEditor", "Editor"};
    const GnomeWindow gone{3, {0, 0, 100, 100}, 41, "org.gnome.TextEditor", "Other"};
    const GnomeWindow own{4, {0, 0, 100, 100}, 7, "dev.zelvaro.Zelvaro", "Zelvaro"};
    for (const GnomeWindow& w : {later, gone, own}) {
        state.addWindow(w);
        events.windowAdded(w, false);
    }
    events.windowRemoved(GnomeShellState::clientWindow(3), "Other");
    state.removeWindow(3);
    for (const std::uint64_t id : {1, 2, 2, 3})
        events.windowShown(GnomeShellState::clientWindow(id));
    EXPECT_EQ(opened, std::vector<std::uint32_t>{GnomeShellState::clientWindow(2).xid});
    EXPECT_EQ(events.applicationNames(),
              (std::vector<std::string>{"org.gnome.Console", "org.gnome.TextEditor"}));

    // The class given at the showing replaces the one read when the window was added.
    EXPECT_TRUE(state.setWindowClass(2, "org.gnome.Gedit"));
    EXPECT_EQ(state.window(GnomeShellState::clientWindow(2))->wmClass, "org.gnome.Gedit");
    EXPECT_FALSE(state.setWindowClass(3, "gone"));
}

}  // namespace
}  // namespace zelvaro
