/*
 * Tests how the reports of the KWin script, given as JSON, become events, then windows and
 * screens, then notices to the engine. A report goes through parse() to registry.apply(), and the
 * tests check both the Change it returns and what the registry holds afterwards. The drag tests
 * pass that Change on to services.notify(), with a key state and a clock set by hand. The fixtures
 * build on one another, so the services' tests run with the same two outputs as the registry's.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kde/KdeDesktopServices.h"
#include "platform/kde/KdeKeyState.h"
#include "platform/kde/KdeScriptEvent.h"
#include "platform/kde/KdeWindowRegistry.h"

namespace zelvaro {
namespace {

// A report that does not parse fails the test with the parser's message; the empty event returned
// instead lets the test go on without reading an empty optional.
KdeScriptEvent parse(const std::string& json) {
    std::string error;
    const auto event = parseKdeScriptEvent(json, error);
    EXPECT_TRUE(event) << error;
    return event.value_or(KdeScriptEvent{});
}

// The messages are compared whole, so they are part of what the parser promises, down to the type
// or output named at the end. A coordinate given as the string "0" is refused like a negative
// width: no text is converted to a number.
TEST(KdeScriptEventTest, RejectsReportsTheScriptNeverSends) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"not json", "KWin script report is not a JSON object"},
        {"[1]", "KWin script report is not a JSON object"},
        {R"({"type":"teleported","id":"a"})", "KWin script report of unknown type: teleported"},
        {R"({"type":"moveStepped","frame":{"x":0,"y":0,"width":1,"height":1}})",
         "KWin script report without a window: moveStepped"},
        {R"({"type":"added","id":"a","frame":{"x":0,"y":0,"width":-5,"height":1}})",
         "KWin script report with a bad frame: added"},
        {R"({"type":"moveStepped","id":"a","frame":{"x":"0","y":0,"width":1,"height":1}})",
         "KWin script report with a bad frame: moveStepped"},
        {R"({"type":"outputs","outputs":[{"name":"V-1","geometry":{"x":0}}]})",
         "KWin script report with a bad output: V-1"},
        // KWin numbers its desktops from 1; 0 is the script's word for none.
        {R"({"type":"desktop","number":0})", "KWin script report without a desktop number"},
        {R"({"type":"desktop"})", "KWin script report without a desktop number"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseKdeScriptEvent(c.json, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST(KdeScriptEventTest, ReadsAStepWithItsCursor) {
    const KdeScriptEvent e = parse(
        R"({"type":"moveStepped","id":"{u}","frame":{"x":10.5,"y":20,"width":300,"height":200},)"
        R"("cursor":{"x":40,"y":30}})");
    EXPECT_EQ(e.type, KdeScriptEvent::Type::moveStepped);
    EXPECT_EQ(e.windowId, "{u}");
    // The fraction in x has to survive: KWin's frames are kept as reals here, not rounded.
    EXPECT_EQ(e.frame, (KwinRect{10.5, 20, 300, 200}));
    ASSERT_TRUE(e.cursor);
    EXPECT_EQ(*e.cursor, (Point{40, 30}));
}

TEST(KdeScriptEventTest, ReadsTheHoveredSectionAndWantsOne) {
    const KdeScriptEvent e = parse(
        R"({"type":"hover","id":"{u}","index":-1,"frame":{"x":0,"y":0,"width":1,"height":1}})");
    EXPECT_EQ(e.type, KdeScriptEvent::Type::hover);
    // An index of -1 is a value the script may send, while a missing index is an error. The parser
    // therefore cannot use -1 as its default for a field that is not there.
    EXPECT_EQ(e.sectionIndex, -1);
    std::string error;
    EXPECT_FALSE(parseKdeScriptEvent(
        R"({"type":"hover","id":"{u}","frame":{"x":0,"y":0,"width":1,"height":1}})", error));
    EXPECT_EQ(error, "KWin script report without a section: hover");
    // The keys are expected in alphabetical order at each level, since the whole text is compared.
    // A field added to the request belongs at its sorted place in this string.
    EXPECT_EQ(
        kdeSectionsRequestJson("{u}", {{0, 0, 480, 900}}),
        R"({"id":"{u}","op":"sections","sections":[{"height":900,"width":480,"x":0,"y":0}]})");
}

TEST(KdeScriptEventTest, PlaceRequestReadsBackAsTheFrameAsked) {
    // The serial is the first argument but the last key, by the same sorting. The frame goes out
    // with the numbers it was given, with no shift to the primary's corner: x stays 480.
    const std::string json = kdePlaceRequestJson(7, "{u}", {480, 0, 480, 900});
    EXPECT_EQ(
        json,
        R"({"frame":{"height":900,"width":480,"x":480,"y":0},"id":"{u}","op":"place","serial":7})");
}

// Two outputs, the primary to the right of the other in KWin's workspace: Zelvaro's
// coordinates start at the primary's corner.
class KdeWindowRegistryTest : public ::testing::Test {
  protected:
    // B is listed first and is the primary. Its left edge is at 1000, the shift seen in the
    // numbers of the tests below, and its work area ends 40 short of its bottom. A spans y from
    // 100 to 900, so both outputs end at the same height.
    void SetUp() override {
        registry.apply(parse(R"({"type":"outputs","outputs":[)"
                             R"({"name":"B","geometry":{"x":1000,"y":0,"width":1440,"height":900},)"
                             R"("workArea":{"x":1000,"y":0,"width":1440,"height":860}},)"
                             R"({"name":"A","geometry":{"x":0,"y":100,"width":1000,"height":800},)"
                             R"("workArea":{"x":0,"y":100,"width":1000,"height":800}}]})"));
    }
    // Reports a window of class "xterm" titled "t". The frame is raw JSON in KWin's coordinates,
    // so x 1000 is the primary's left edge.
    KdeWindowRegistry::Change add(const std::string& id, int pid, const std::string& frame) {
        return registry.apply(
            parse(R"({"type":"added","id":")" + id + R"(","pid":)" + std::to_string(pid) +
                  R"(,"resourceClass":"xterm","caption":"t",)" + R"("frame":)" + frame + "}"));
    }
    // 42 stands for the process of Zelvaro itself: windows reported with this pid are left out of
    // the registry.
    KdeWindowRegistry registry{42};
};

TEST_F(KdeWindowRegistryTest, ScreensAreGlobalFramesFromThePrimarysBottomLeft) {
    const auto screens = registry.screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].id, "B");
    EXPECT_EQ(screens[0].frame, (Frame{0, 0, 1440, 900}));
    // Screen frames count y upwards from the primary's bottom: the work area ends at 860 of 900,
    // which leaves its lower edge at 40. For A, x is 0 - 1000 = -1000, and its bottom, 100 + 800 =
    // 900, is level with the primary's, so y is 0.
    EXPECT_EQ(screens[0].visibleFrame, (Frame{0, 40, 1440, 860}));
    EXPECT_EQ(screens[1].frame, (Frame{-1000, 0, 1000, 800}));
    // The primary's top left corner in KWin's workspace lies 900 above the global origin.
    EXPECT_EQ(registry.toGlobal({1000, 0}), (Point{0, 900}));
}

// A monitor is known by what its EDID says, kept apart from where it is plugged; an output
// that tells nothing (KWin's virtual ones) has its connector alone. A monitor changing its
// EDID under the same connector (another one plugged there) is a change of the screens.
TEST(KdeWindowRegistryIdentityTest, ScreensCarryTheOutputsEdidAndConnector) {
    // The text joins the three fields with hyphens. An empty serial still leaves its hyphen at the
    // end, but three empty fields give an empty text, not "--", and so do fields that are missing.
    const struct {
        const char* fields;
        const char* edid;
    } cases[] = {
        {R"("manufacturer":"Dell Inc.","model":"DELL U2415","serialNumber":"7MT0186")",
         "Dell Inc.-DELL U2415-7MT0186"},
        // A serial left at zero reads as nothing: identical monitors share this text.
        {R"("manufacturer":"GSM","model":"LG HDR 4K","serialNumber":"")", "GSM-LG HDR 4K-"},
        {R"("manufacturer":"","model":"","serialNumber":"")", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        KdeWindowRegistry registry;
        // The comma follows the fields only when there are any; otherwise the last case would not
        // be valid JSON.
        const auto change =
            registry.apply(parse(std::string(R"({"type":"outputs","outputs":[{"name":"DP-2",)") +
                                 c.fields + (*c.fields ? "," : "") +
                                 R"("geometry":{"x":0,"y":0,"width":800,"height":600},)"
                                 R"("workArea":{"x":0,"y":0,"width":800,"height":600}}]})"));
        EXPECT_TRUE(change.outputsChanged);
        const auto screens = registry.screens();
        ASSERT_EQ(screens.size(), 1u) << c.fields;
        EXPECT_EQ(screens[0].edid, c.edid) << c.fields;
        EXPECT_EQ(screens[0].connector, "DP-2") << c.fields;
    }

    KdeWindowRegistry registry;
    // Only the serial varies between these reports. The name and geometry stay the same, so a
    // change told for "2" can come from the identity alone, and the repeated "1" shows that an
    // equal report tells none.
    const auto output = [](const char* serial) {
        return std::string(R"({"type":"outputs","outputs":[{"name":"DP-1","manufacturer":"DEL",)") +
               R"("model":"U2415","serialNumber":")" + serial +
               R"(","geometry":{"x":0,"y":0,"width":800,"height":600},)"
               R"("workArea":{"x":0,"y":0,"width":800,"height":600}}]})";
    };
    EXPECT_TRUE(registry.apply(parse(output("1"))).outputsChanged);
    EXPECT_FALSE(registry.apply(parse(output("1"))).outputsChanged);
    EXPECT_TRUE(registry.apply(parse(output("2"))).outputsChanged);
    EXPECT_EQ(registry.screens()[0].edid, "DEL-U2415-2");
}
TEST_F(KdeWindowRegistryTest, WindowsGetNumbersOfTheirOwnAndFramesFromThePrimary) {
    add("{a}", 7, R"({"x":1100,"y":50,"width":300,"height":200})");
    add("{b}", 7, R"({"x":10,"y":150,"width":300,"height":200})");
    const auto a = registry.windowFor("{a}");
    const auto b = registry.windowFor("{b}");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    // Window bounds are shifted to the primary's corner but keep y counting downwards, unlike the
    // screens' frames: 1100 - 1000 = 100 with y still 50. A window on the left output gets a
    // negative x, 10 - 1000 = -990. toKwin() adds the shift back.
    EXPECT_EQ(registry.bounds(*a), (WindowRect{100, 50, 300, 200}));
    EXPECT_EQ(registry.bounds(*b), (WindowRect{-990, 150, 300, 200}));
    EXPECT_EQ(registry.toKwin({100, 50, 300, 200}), (KwinRect{1100, 50, 300, 200}));

    // A number is never given again, even after its window went.
    const auto removed = registry.apply(parse(R"({"type":"removed","id":"{a}","caption":""})"));
    // The removal names the window by the number it had, although the registry has already dropped
    // it.
    EXPECT_EQ(removed.removed, a);
    // The report of the removal has an empty caption, so the title has to come from what the
    // registry kept from the window's arrival.
    EXPECT_EQ(removed.removedTitle, "t");
    EXPECT_FALSE(registry.bounds(*a));
    add("{c}", 8, R"({"x":0,"y":0,"width":1,"height":1})");
    EXPECT_NE(registry.windowFor("{c}"), a);
}

// A launch is told as the class and the pid, with the first window of a process; a second window
// of pid 7 is no launch. Windows of pid 42 get neither a launch nor a number.
TEST_F(KdeWindowRegistryTest, IgnoresZelvarosOwnWindowsAndTellsLaunchesOncePerProcess) {
    EXPECT_FALSE(add("{own}", 42, R"({"x":0,"y":0,"width":10,"height":10})").launched);
    EXPECT_FALSE(registry.windowFor("{own}"));
    EXPECT_EQ(add("{a}", 7, R"({"x":0,"y":0,"width":10,"height":10})").launched, "xterm (pid 7)");
    EXPECT_FALSE(add("{b}", 7, R"({"x":0,"y":0,"width":10,"height":10})").launched);
}

// A window is opened once, when first reported, unless it is a transient; the application
// names are the windows' resourceClasses.
TEST_F(KdeWindowRegistryTest, TellsAnOpenedWindowOnceAndNamesItsApplication) {
    const auto first = add("{a}", 7, R"({"x":0,"y":0,"width":10,"height":10})");
    ASSERT_TRUE(first.opened);
    EXPECT_EQ(first.opened, registry.windowFor("{a}"));
    // The frame differs from the first report's, yet the known id is enough to make this no new
    // window.
    EXPECT_FALSE(add("{a}", 7, R"({"x":5,"y":0,"width":10,"height":10})").opened)
        << "the script reports its windows again after a reconnection";
    const auto dialog = registry.apply(
        parse(R"({"type":"added","id":"{d}","pid":7,"resourceClass":"gimp","caption":"Open",)"
              R"("transient":true,"frame":{"x":0,"y":0,"width":10,"height":10}})"));
    // The dialog is not told as opened, but it is registered all the same: its class appears among
    // the names below.
    EXPECT_FALSE(dialog.opened);
    EXPECT_EQ(registry.applicationName(*registry.windowFor("{a}")), "xterm");
    // The names are sorted, not in the order of arrival, since "gimp" was reported after "xterm".
    EXPECT_EQ(registry.applicationNames(), (std::vector<std::string>{"gimp", "xterm"}));
    // A number the registry never gave has an empty name rather than being an error.
    EXPECT_EQ(registry.applicationName(ClientWindow{999}), "");
}

// The three reports of a drag go through the registry in order: the start sets dragging(), the
// step gives the moved window and the cursor, and the finish clears dragging() again.
TEST_F(KdeWindowRegistryTest, ADragHoldsTheButtonFromStartToFinish) {
    add("{a}", 7, R"({"x":1000,"y":0,"width":300,"height":200})");
    const std::string frame = R"("frame":{"x":1010,"y":5,"width":300,"height":200})";
    const auto started =
        registry.apply(parse(R"({"type":"moveStarted","id":"{a}",)" + frame + "}"));
    EXPECT_TRUE(started.dragStarted);
    EXPECT_TRUE(registry.dragging());
    const auto step = registry.apply(
        parse(R"({"type":"moveStepped","id":"{a}",)" + frame + R"(,"cursor":{"x":1200,"y":20}})"));
    EXPECT_EQ(step.moved, registry.windowFor("{a}"));
    // The cursor stays in KWin's workspace, unlike the bounds below, where 1010 becomes 10.
    EXPECT_EQ(registry.cursor(), (Point{1200, 20}));
    EXPECT_EQ(registry.bounds(*step.moved), (WindowRect{10, 5, 300, 200}));
    const auto finished =
        registry.apply(parse(R"({"type":"moveFinished","id":"{a}",)" + frame + "}"));
    EXPECT_TRUE(finished.dragFinished);
    EXPECT_FALSE(registry.dragging());
}

TEST_F(KdeWindowRegistryTest, APlacementReportKeepsTheFrameKwinTookOrSaysWhyNot) {
    add("{a}", 7, R"({"x":1000,"y":0,"width":300,"height":200})");
    const auto a = *registry.windowFor("{a}");
    const auto refused = registry.apply(
        parse(R"({"type":"placed","serial":1,"id":"{a}","ok":false,"error":"invalid frame"})"));
    EXPECT_EQ(refused.placementRefused, "invalid frame");
    // A refusal leaves the bounds of the last frame known, 1000 - 1000 = 0, untouched.
    EXPECT_EQ(registry.bounds(a), (WindowRect{0, 0, 300, 200}));
    const auto placed = registry.apply(parse(
        R"({"type":"placed","serial":2,"id":"{a}","ok":true,"frame":{"x":1480,"y":0,"width":480,"height":900}})"));
    EXPECT_FALSE(placed.placementRefused);
    // The frame comes from the report and not from the request, so the registry holds what KWin
    // really did: 1480 - 1000 = 480.
    EXPECT_EQ(registry.bounds(a), (WindowRect{480, 0, 480, 900}));
}

TEST_F(KdeWindowRegistryTest, TheDesktopIsItsPositionFromZeroAndChangesOnlyWhenItDoes) {
    // Before the first report the desktop is unknown, which is not the same as position 0.
    EXPECT_FALSE(registry.currentDesktop());
    const auto first = registry.apply(parse(R"({"type":"desktop","number":1})"));
    EXPECT_TRUE(first.desktopChanged);
    EXPECT_EQ(registry.currentDesktop(), 0);
    // Sent again after the script was loaded again: no switch.
    EXPECT_FALSE(registry.apply(parse(R"({"type":"desktop","number":1})")).desktopChanged);
    // KWin's number 3 becomes position 2. A desktop report may also carry the cursor, which is
    // taken over with it.
    const auto third =
        registry.apply(parse(R"({"type":"desktop","number":3,"cursor":{"x":1500,"y":100}})"));
    EXPECT_TRUE(third.desktopChanged);
    EXPECT_EQ(registry.currentDesktop(), 2);
    EXPECT_EQ(registry.cursor(), (Point{1500, 100}));
}

// The window spans x from 100 to 400 and y from 300 to 500 in KWin's workspace, so its centre, 250
// and 400, lies on A. With no active window, at first or after a report with an empty id, the main
// screen is the primary.
TEST_F(KdeWindowRegistryTest, MainScreenHoldsTheActiveWindowsCentre) {
    EXPECT_EQ(registry.mainScreen()->id, "B");
    add("{a}", 7, R"({"x":100,"y":300,"width":300,"height":200})");
    registry.apply(parse(R"({"type":"active","id":"{a}"})"));
    EXPECT_EQ(registry.activeWindow(), registry.windowFor("{a}"));
    EXPECT_EQ(registry.mainScreen()->id, "A");
    registry.apply(parse(R"({"type":"active","id":""})"));
    EXPECT_FALSE(registry.activeWindow());
    EXPECT_EQ(registry.mainScreen()->id, "B");
}

// The key state as the protocol would give it, set by the test.
class FakeKeyState : public KdeKeyState {
  public:
    bool connect(std::string&) override { return true; }
    bool connected() const override { return true; }
    ModifierFlags modifiers() const override { return flags; }
    // The callback is dropped, so setting flags tells nobody; a test has to pass the change on
    // through keys().
    void onChange(std::function<void(ModifierFlags)>) override {}
    ModifierFlags flags = 0;
};

// The key state's changes and the script's drag reports, in the order the engine is told them.
class KdeDesktopServicesTest : public KdeWindowRegistryTest {
  protected:
    void SetUp() override {
        KdeWindowRegistryTest::SetUp();
        // The clock reads the member each time it is asked, so a test dates a key change by
        // setting now before it.
        services.setClock([this] { return now; });
        // Both monitors write to the one list, which is what lets a test compare the order of a
        // key and the button.
        services.addModifierFlagsMonitor(
            [this](ModifierFlags f) { told.emplace_back(f ? "control" : "released"); });
        services.addMouseUpMonitor([this] { told.emplace_back("button up"); });
        // The reports built below all name this window, so it has to be known before the first of
        // them.
        add("{a}", 7, R"({"x":1000,"y":0,"width":300,"height":200})");
    }
    // Sends a report through the registry first and then to the services, which work from the
    // resulting Change. The extra text has to start with a comma, as it is put behind the frame.
    void report(const std::string& type, const std::string& extra = "") {
        services.notify(registry.apply(
            parse(R"({"type":")" + type + R"(","id":"{a}",)" +
                  R"("frame":{"x":1010,"y":5,"width":300,"height":200})" + extra + "}")));
    }
    // The state is set before the change is told, so the two agree whichever of them the services
    // read.
    void keys(ModifierFlags flags) {
        keyState.flags = flags;
        services.modifiersChanged(flags);
    }
    FakeKeyState keyState;
    KdeDesktopServices services{registry, keyState};
    double now = 1000;
    std::vector<std::string> told;
};

TEST_F(KdeDesktopServicesTest, WithoutADragAChangeIsToldAtOnce) {
    keys(modifierControl);
    EXPECT_EQ(told, std::vector<std::string>{"control"});
    EXPECT_EQ(services.modifierFlags(), modifierControl);
}

// A press goes through at once, but a release during a drag is held back until the next report of
// the drag. While it is held, modifierFlags() goes on giving the old flags, so a read agrees with
// what was told.
TEST_F(KdeDesktopServicesTest, DuringADragAKeyPressedIsToldAtOnceAndOneLetGoAtTheNextStep) {
    report("moveStarted");
    keys(modifierControl);
    EXPECT_EQ(told, std::vector<std::string>{"control"});
    keys(0);
    EXPECT_EQ(told, std::vector<std::string>{"control"});
    // Until then the engine reads the modifiers it was told.
    EXPECT_EQ(services.modifierFlags(), modifierControl);
    report("moveStepped");
    EXPECT_EQ(told, (std::vector<std::string>{"control", "released"}));
    EXPECT_EQ(services.modifierFlags(), 0u);
    // Let go and pressed again before the next step: both, in order.
    keys(0);
    told.clear();
    // This press is told at once, and the step after it has nothing held to bring out. The release
    // that follows is held, and the second press brings it out first, so the list ends in
    // "released", "control".
    keys(modifierControl);
    report("moveStepped");
    keys(0);
    keys(modifierControl);
    EXPECT_EQ(told, (std::vector<std::string>{"control", "released", "control"}));
}

TEST_F(KdeDesktopServicesTest, AtTheDragsEndTheTimesOrderTheKeyAndTheButton) {
    // The held release is placed by comparing its time with the report's: 1010 is later than 1005,
    // so the button comes first; 1000 is earlier, so the key does. At equal times, or with no time
    // in the report, the key goes first.
    const struct {
        const char* name;
        double keyAt;
        std::string finish;
        std::vector<std::string> told;
    } cases[] = {
        // Control let go just after the button: the snap happens.
        {"key after", 1010, R"(,"time":1005)", {"button up", "released"}},
        {"key before", 1000, R"(,"time":1005)", {"released", "button up"}},
        {"same time", 1005, R"(,"time":1005)", {"released", "button up"}},
        // A script that gives no time: the key first, as it came.
        {"no time", 1010, "", {"released", "button up"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keys(modifierControl);
        report("moveStarted");
        told.clear();
        // Set before the release, because the clock's value at that moment is the time compared
        // with the finish.
        now = c.keyAt;
        keys(0);
        report("moveFinished", c.finish);
        EXPECT_EQ(told, c.told);
        // Whatever the order, the release has been told by the end of the drag. The next case
        // relies on this, as all cases share one fixture.
        EXPECT_EQ(services.modifierFlags(), 0u);
    }
}

}  // namespace
}  // namespace zelvaro
