/*
 * Checks how SpaceLayoutPreferences maps a pair of screen index and space to a layout name and
 * keeps that map in a JSON file. One simulated desktop supplies screens, pointer and spaces, so a
 * test picks the current pair by moving the pointer or setting the space before a call. Results
 * are read from three sides: the object's own answers, the exact text of the file and the captured
 * console lines. The console collects across a whole test, so setup messages are cleared before
 * later ones are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/SpaceLayoutPreferences.h"
#include "support/ConsoleCapture.h"
#include "support/SimDesktop.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

const std::string fileName = "SpaceLayoutPreferences.json";
const std::string unableLine = "Unable to get the current screen and space";
const Point onLaptop{700, 400};
const Point onExternal{2000, 500};

// Each test starts with the pointer on the laptop, screen 0, and with space 3. The external screen
// begins at x = 1440, where the laptop ends, so x = 2000 falls on screen 1.
class SpaceLayoutPreferencesTest : public ::testing::Test {
  protected:
    SpaceLayoutPreferencesTest() {
        desktop.setScreens({SimDesktop::makeScreen("laptop", {0, 0, 1440, 900}),
                            SimDesktop::makeScreen("external", {1440, 0, 1920, 1080})});
        desktop.movePointer(onLaptop);
        desktop.setSpace(3);
    }

    SpaceLayoutPreferences::Dependencies dependencies() {
        SpaceLayoutPreferences::Dependencies d;
        d.screens = &desktop;
        d.pointer = &desktop;
        d.spaces = &desktop;
        return d;
    }
    std::unique_ptr<SpaceLayoutPreferences> makePreferences() {
        return std::make_unique<SpaceLayoutPreferences>(folder.path(), dependencies());
    }
    // The marker keeps a file that does not exist apart from one that is empty.
    std::string file() const { return folder.read(fileName).value_or("<missing>"); }

    SimDesktop desktop;
    TemporaryFolder folder;
    ConsoleCapture console;
};

TEST_F(SpaceLayoutPreferencesTest, FirstRunWritesAnEmptyArray) {
    // Has to come before makePreferences(), which passes folder.path() to the constructor.
    folder.useMissingSubfolder("fresh/Zelvaro");
    auto preferences = makePreferences();
    EXPECT_EQ(file(), "[]");
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"File doesn't exist, creating it with default data",
                                        "Preferences loaded successfully."}));
    EXPECT_TRUE(preferences->spaces().empty());
}

TEST_F(SpaceLayoutPreferencesTest, RecordsTheChoiceForTheScreenAndSpaceUnderThePointer) {
    auto preferences = makePreferences();
    desktop.movePointer(onExternal);
    desktop.setSpace(5);
    preferences->setLayoutForCurrentSpace("Coding");
    EXPECT_EQ(file(), R"([{"screen":1,"space":5},"Coding"])");

    // The same pair again replaces its entry instead of adding a second one.
    preferences->setLayoutForCurrentSpace("Writing");
    EXPECT_EQ(file(), R"([{"screen":1,"space":5},"Writing"])");
    EXPECT_EQ(preferences->layoutForCurrentSpace(), "Writing");

    desktop.movePointer(onLaptop);
    // No choice exists for this pair. The count of unableLine below shows that this is not
    // reported as a failure to find the pair itself.
    EXPECT_EQ(preferences->layoutForCurrentSpace(), std::nullopt);
    // The pair is now screen 0, space 5. It is added last but written first, so the file follows
    // the order of the pairs and not that of the calls. Pairs and names alternate in one flat
    // array.
    preferences->setLayoutForCurrentSpace("Coding \"two\"");
    EXPECT_EQ(file(),
              R"([{"screen":0,"space":5},"Coding \"two\"",{"screen":1,"space":5},"Writing"])");
    EXPECT_EQ(std::count(console.lines().begin(), console.lines().end(), unableLine), 0);

    auto reread = makePreferences();
    EXPECT_EQ(reread->spaces(), preferences->spaces());
}

// The fresh screen list gives the screens other identities, as after a rearrangement.
class RenamingScreens : public ScreenSource {
  public:
    explicit RenamingScreens(const ScreenSource& inner) : inner_(inner) {}
    std::vector<Screen> screens() const override {
        std::vector<Screen> screens = inner_.screens();
        // The counter runs on across calls: the two screens get the suffixes #0 and #1 the first
        // time, #2 and #3 the next. An id taken from one call is therefore not found in the list
        // of another.
        for (Screen& screen : screens) screen.id += "#" + std::to_string(calls_++);
        return screens;
    }
    std::optional<Screen> mainScreen() const override { return inner_.mainScreen(); }
    void observeScreenChanges(std::function<void()>) override {}

  private:
    const ScreenSource& inner_;
    mutable int calls_ = 0;
};

TEST_F(SpaceLayoutPreferencesTest, WithoutACurrentPairNothingIsRecordedOrFound) {
    auto preferences = makePreferences();
    preferences->setLayoutForCurrentSpace("Coding");  // screen 0, space 3
    const std::string saved = file();
    RenamingScreens renaming(desktop);

    struct Case {
        std::string label;
        std::function<void()> arrange;
        std::function<void()> undo;
        ScreenSource* screens;
    };
    const Case cases[] = {
        {"pointerOnTopEdge",
         [&] {
             // The laptop covers y from 0 up to but not including 900, so this point lies on no
             // screen.
             desktop.movePointer({700, 900});
         },
         [&] { desktop.movePointer(onLaptop); }, &desktop},
        {"pointerOnRightEdgeOfLastScreen",
         [&] {
             // 1440 + 1920 = 3360 is the first x past the external screen.
             desktop.movePointer({3360, 10});
         },
         [&] { desktop.movePointer(onLaptop); }, &desktop},
        {"noSpace", [&] { desktop.setSpace(std::nullopt); }, [&] { desktop.setSpace(3); },
         &desktop},
        {"screenNotFoundAgain", [] {}, [] {}, &renaming},
    };
    for (const Case& c : cases) {
        auto d = dependencies();
        d.screens = c.screens;
        // Loads the saved entry while the desktop is still intact; the clear below drops the
        // message of this load.
        SpaceLayoutPreferences probe(folder.path(), d);
        c.arrange();
        console.clear();
        EXPECT_EQ(probe.currentScreenAndSpace(), std::nullopt) << c.label;
        EXPECT_EQ(probe.layoutForCurrentSpace(), std::nullopt) << c.label;
        probe.setLayoutForCurrentSpace("Writing");
        // Three calls but two messages: one of the calls above reports nothing.
        EXPECT_EQ(console.lines(), (std::vector<std::string>{unableLine, unableLine})) << c.label;
        EXPECT_EQ(file(), saved) << c.label;
        EXPECT_EQ(probe.spaces().size(), 1u) << c.label;
        c.undo();
    }
    // After the failures the pair is found again.
    EXPECT_EQ(preferences->layoutForCurrentSpace(), "Coding");
}

TEST_F(SpaceLayoutPreferencesTest, ANameThatCannotBeEncodedIsNotWritten) {
    auto preferences = makePreferences();
    preferences->setLayoutForCurrentSpace("Coding");
    const std::string saved = file();
    console.clear();
    // A lone \xE9 is not valid UTF-8, so no JSON text can be made. The error has to come before
    // the file is touched, which still holds "Coding" for this pair.
    preferences->setLayoutForCurrentSpace("Caf\xE9");
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.countStartingWith("Error saving SpaceLayoutPreferences: "), 1);
    EXPECT_EQ(file(), saved);
}

TEST_F(SpaceLayoutPreferencesTest, LaterDuplicatePairWins) {
    // The first two keys are the same pair, since member order and the unknown "extra" do not
    // count; three entries thus give two. 9007199254740993 is 2^53 + 1, which a double would round
    // to 9007199254740992, so the space has to be read as an integer.
    folder.write(fileName,
                 R"([{"screen":0,"space":3},"First",{"space":3,"screen":0,"extra":true},"Second",)"
                 R"({"screen":-1,"space":9007199254740993},"Big"])");
    auto preferences = makePreferences();
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Preferences loaded successfully."});
    EXPECT_EQ(preferences->spaces().size(), 2u);
    EXPECT_EQ(preferences->layoutForCurrentSpace(), "Second");
    EXPECT_EQ(preferences->spaces().at({-1, 9007199254740993, {}}), "Big");
}

}  // namespace
}  // namespace zelvaro
