/*
 * Plugs simulated monitors in, out and in a different order, and checks that
 * SpaceLayoutPreferences finds a layout choice again for the monitor it was made on, falling back
 * to the position when a monitor cannot be identified. The table test replays steps: plug sets the
 * screens, choices are made under the pointer, and found compares the lookups with the expected
 * names, once on the living object and once on a new one that reads the file. The other tests fix
 * the file's text, the refusal of a malformed entry and the identity strings themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/MonitorIdentity.h"
#include "model/SpaceLayoutPreferences.h"
#include "support/ConsoleCapture.h"
#include "support/SimDesktop.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

// The two properties a monitor can be recognized by; an empty string means the screen does not
// report that one.
struct Monitor {
    std::string edid;
    std::string connector;
};

const Monitor laptop{"AUO-1234-0", "eDP-1"};
const Monitor dell{"DEL-A0B1-77", "DP-1"};
// Same EDID as dell on another connector, so it has to count as the same monitor.
const Monitor dellOnOtherPort{"DEL-A0B1-77", "DP-3"};
// Sits on dell's connector, so matching by connector alone would hand it dell's choice.
const Monitor benq{"BNQ-7F20-5", "DP-1"};
// The twins share one EDID, which leaves the connector to tell them apart.
const Monitor twinLeft{"GSM-5B7F-0", "DP-2"};
const Monitor twinRight{"GSM-5B7F-0", "HDMI-1"};
const Monitor vga{"", "VGA-1"};
// Equal in both fields, so nothing but the position separates these two.
const Monitor unknownA{"", ""};
const Monitor unknownB{"", ""};

using Names = std::vector<std::optional<std::string>>;

// One step: the monitors now plugged in (primary first), then the choices made on some of
// them (by position) and what every position finds afterwards.
struct Step {
    std::vector<Monitor> monitors;
    std::vector<std::pair<std::size_t, std::string>> choices;
    // One entry per monitor in the same order, nullopt where no choice is found; a different
    // length fails the comparison too.
    Names expected;
};

class MonitorReplugTest : public ::testing::Test {
  protected:
    // The space stays at 3 throughout, so differences in a lookup come from the monitors. The
    // lookups by position and the expected file texts use the same number.
    MonitorReplugTest() { desktop.setSpace(3); }

    // Frames are 1920 wide and start 2000 apart, so they never overlap: position 1 covers x from
    // 2000 to 3920.
    static Frame frameAt(std::size_t position) {
        return {static_cast<double>(position) * 2000, 0, 1920, 1080};
    }
    void plug(const std::vector<Monitor>& monitors) {
        std::vector<Screen> screens;
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            // The name follows the position and not the monitor, so it cannot help to recognize a
            // monitor that moved.
            Screen screen = SimDesktop::makeScreen("monitor" + std::to_string(i), frameAt(i));
            screen.edid = monitors[i].edid;
            screen.connector = monitors[i].connector;
            screens.push_back(screen);
        }
        desktop.setScreens(screens);
    }
    // Aims 100 units inside the frame's corner, for example at x 2100, y 100 for position 1, so
    // exactly one screen holds the pointer.
    void pointAt(std::size_t position) {
        const Frame frame = frameAt(position);
        desktop.movePointer({frame.x + 100, frame.y + 100});
    }
    // Each call makes an object that loads the file anew, so a second one shows what a later start
    // would find. The same simulated desktop serves as screens, pointer and spaces.
    std::unique_ptr<SpaceLayoutPreferences> makePreferences() {
        SpaceLayoutPreferences::Dependencies d;
        d.screens = &desktop;
        d.pointer = &desktop;
        d.spaces = &desktop;
        return std::make_unique<SpaceLayoutPreferences>(folder.path(), d);
    }
    // What each position finds, by the pointer and by the position itself; both must agree.
    Names found(SpaceLayoutPreferences& preferences, std::size_t count) {
        Names names;
        for (std::size_t i = 0; i < count; ++i) {
            // The pointer is left on the last position, so a test has to point again before it
            // makes a choice.
            pointAt(i);
            const std::optional<std::string> underPointer = preferences.layoutForCurrentSpace();
            EXPECT_EQ(preferences.layoutForScreen(i, 3), underPointer) << "position " << i;
            names.push_back(underPointer);
        }
        return names;
    }

    SimDesktop desktop;
    TemporaryFolder folder;
    ConsoleCapture console;
};

TEST_F(MonitorReplugTest, EveryMonitorGetsBackItsOwnChoice) {
    struct Case {
        std::string label;
        std::vector<Step> steps;
    };
    const Names none{};
    // In the fourth case benq takes dell's place at position 1 and gets "Reading" under its own
    // identity, while dell's "Writing" waits in the file and is found when dell returns. In the
    // last case dell's choice is made at position 1 and made again at position 0; the old entry
    // must go, or laptop, back at position 0, could pick up a name that was never chosen for it.
    const Case cases[] = {
        {"unplugged and plugged back",
         {{{laptop, dell}, {{0, "Coding"}, {1, "Writing"}}, {"Coding", "Writing"}},
          {{laptop}, {}, {"Coding"}},
          {{laptop, dell}, {}, {"Coding", "Writing"}}}},
        {"reordered, as when the primary changes",
         {{{laptop, dell}, {{0, "Coding"}, {1, "Writing"}}, {"Coding", "Writing"}},
          {{dell, laptop}, {}, {"Writing", "Coding"}}}},
        {"plugged into another port",
         {{{laptop, dell}, {{1, "Writing"}}, {std::nullopt, "Writing"}},
          {{laptop, dellOnOtherPort}, {}, {std::nullopt, "Writing"}}}},
        {"another monitor in the place of one away, which keeps its entries",
         {{{laptop, dell}, {{0, "Coding"}, {1, "Writing"}}, {"Coding", "Writing"}},
          {{laptop, benq}, {{1, "Reading"}}, {"Coding", "Reading"}},
          {{laptop, dell}, {}, {"Coding", "Writing"}},
          {{benq, laptop, dell}, {}, {"Reading", "Coding", "Writing"}}}},
        {"identical monitors told apart by connector",
         {{{twinLeft, twinRight}, {{0, "Left"}, {1, "Right"}}, {"Left", "Right"}},
          {{twinRight, twinLeft}, {}, {"Right", "Left"}}}},
        {"a connector without an EDID",
         {{{vga, dell}, {{0, "Old"}, {1, "Writing"}}, {"Old", "Writing"}},
          {{dell, vga}, {}, {"Writing", "Old"}}}},
        {"monitors that say nothing are kept by position",
         {{{unknownA, unknownB}, {{0, "First"}, {1, "Second"}}, {"First", "Second"}},
          {{unknownB, unknownA}, {}, {"First", "Second"}}}},
        {"a choice made again replaces the monitor's entry wherever it was",
         {{{laptop, dell}, {{1, "Writing"}}, {std::nullopt, "Writing"}},
          {{dell, laptop}, {{0, "Drawing"}}, {"Drawing", std::nullopt}},
          {{laptop, dell}, {}, {std::nullopt, "Drawing"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // All cases share one folder, so the file is emptied before the object loads it; otherwise
        // choices of the case before would be found.
        folder.write("SpaceLayoutPreferences.json", "[]");
        // One object lives through all the steps of a case, so it has to follow monitors that
        // change after it was made.
        auto preferences = makePreferences();
        for (std::size_t s = 0; s < c.steps.size(); ++s) {
            const Step& step = c.steps[s];
            SCOPED_TRACE("step " + std::to_string(s));
            // Comes before the choices, since a choice goes to the screen under the pointer at
            // that moment.
            plug(step.monitors);
            for (const auto& [position, name] : step.choices) {
                pointAt(position);
                preferences->setLayoutForCurrentSpace(name);
            }
            EXPECT_EQ(found(*preferences, step.monitors.size()), step.expected);
            // What was written is what a later start finds.
            auto reread = makePreferences();
            EXPECT_EQ(found(*reread, step.monitors.size()), step.expected);
        }
    }
}

TEST_F(MonitorReplugTest, AFileKeptByPositionIsMatchedOnceThenGainsTheIdentity) {
    // Written before monitors had identities; position 2 has no monitor now.
    folder.write("SpaceLayoutPreferences.json",
                 R"([{"screen":0,"space":3},"Coding",{"screen":1,"space":3},"Writing",)"
                 R"({"screen":2,"space":3},"Away"])");
    // The monitors must be there before the load, because loading ties entries to the monitors at
    // their positions. Entries 0 and 1 gain an identity and the file is rewritten without a choice
    // being made; entry 2 stays as it was.
    plug({laptop, dell});
    auto preferences = makePreferences();
    EXPECT_EQ(folder.read("SpaceLayoutPreferences.json"),
              R"([{"screen":0,"space":3,"monitor":"edid:AUO-1234-0"},"Coding",)"
              R"({"screen":1,"space":3,"monitor":"edid:DEL-A0B1-77"},"Writing",)"
              R"({"screen":2,"space":3},"Away"])");

    // Swapped, laptop is at position 1 but its entry still says screen 0: the identity decides,
    // not the number.
    plug({dell, laptop});
    EXPECT_EQ(found(*preferences, 2), (Names{"Writing", "Coding"}));
    // The position's entry went to the monitor that was there when it was read.
    plug({dell, laptop, vga});
    // The entry for position 2 goes to vga, the first monitor seen there, and is stored by
    // connector because vga has no EDID.
    EXPECT_EQ(found(*preferences, 3), (Names{"Writing", "Coding", "Away"}));
    EXPECT_EQ(folder.read("SpaceLayoutPreferences.json"),
              R"([{"screen":0,"space":3,"monitor":"edid:AUO-1234-0"},"Coding",)"
              R"({"screen":1,"space":3,"monitor":"edid:DEL-A0B1-77"},"Writing",)"
              R"({"screen":2,"space":3,"monitor":"connector:VGA-1"},"Away"])");
}

// One field of the wrong type drops the whole file, not just its entry, and is reported in a
// single line.
TEST_F(MonitorReplugTest, AMonitorFieldThatIsNotTextRefusesTheFile) {
    folder.write("SpaceLayoutPreferences.json", R"([{"screen":0,"space":3,"monitor":7},"Coding"])");
    auto preferences = makePreferences();
    EXPECT_TRUE(preferences->spaces().empty());
    EXPECT_EQ(console.countStartingWith("Error loading SpaceLayoutPreferences: "), 1);
}

TEST(MonitorIdentityTest, NamesEachScreenByWhatItIsThenWhereItIsPlugged) {
    auto screen = [](std::string edid, std::string connector) {
        Screen s = SimDesktop::makeScreen("x", {0, 0, 10, 10});
        s.edid = std::move(edid);
        s.connector = std::move(connector);
        return s;
    };
    // An EDID that occurs once is enough by itself, a repeated one gets "@" and the connector, and
    // a missing one leaves the connector. The last screen repeats C-1-0 but has no connector to
    // set it apart, so it gets the empty identity, like the screen that reports nothing.
    EXPECT_EQ(monitorIdentities({screen("A-1-2", "DP-1"), screen("B-1-2", "DP-2"),
                                 screen("C-1-0", "DP-3"), screen("C-1-0", "HDMI-1"),
                                 screen("", "VGA-1"), screen("", ""), screen("C-1-0", "")}),
              (std::vector<std::string>{"edid:A-1-2", "edid:B-1-2", "edid:C-1-0@DP-3",
                                        "edid:C-1-0@HDMI-1", "connector:VGA-1", "", ""}));
}

}  // namespace
}  // namespace zelvaro
