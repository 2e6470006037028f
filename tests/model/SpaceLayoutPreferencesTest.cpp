#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/EngineFlags.h"
#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"
#include "support/ConsoleCapture.h"
#include "support/FakeLayoutOverlay.h"
#include "support/SimDesktop.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

const std::string fileName = "SpaceLayoutPreferences.json";
const std::string unableLine = "Unable to get the current screen and space";
const Point onLaptop{700, 400};
const Point onExternal{2000, 500};

class SpaceLayoutPreferencesTest : public ::testing::Test {
  protected:
    SpaceLayoutPreferencesTest() {
        desktop.setScreens({SimDesktop::makeScreen("laptop", {0, 0, 1440, 900}),
                            SimDesktop::makeScreen("external", {1440, 0, 1920, 1080})});
        desktop.movePointer(onLaptop);
        desktop.setSpace(3);
        folder.write("UserLayouts.json", R"({"Coding":[],"Default":[],"Writing":[]})");
    }

    SpaceLayoutPreferences::Dependencies dependencies() {
        SpaceLayoutPreferences::Dependencies d;
        d.screens = &desktop;
        d.pointer = &desktop;
        d.spaces = &desktop;
        d.layouts = [this]() -> UserLayouts& { return layouts(); };
        d.selected = [this]() -> ActualSelectedLayout& { return mirror; };
        d.settings = [this]() -> AppSettings& { return settings; };
        d.flags = [this]() -> EngineFlags& { return flags; };
        return d;
    }
    std::unique_ptr<SpaceLayoutPreferences> makePreferences() {
        return std::make_unique<SpaceLayoutPreferences>(folder.path(), dependencies());
    }
    UserLayouts& layouts() {
        if (!store)
            store = std::make_unique<UserLayouts>(folder.path(), overlays.factory(), &mirror);
        return *store;
    }
    std::string file() const { return folder.read(fileName).value_or("<missing>"); }

    SimDesktop desktop;
    TemporaryFolder folder;
    ConsoleCapture console;
    FakeOverlayFactory overlays;
    ActualSelectedLayout mirror{"Default"};
    AppSettings settings;
    EngineFlags flags;
    std::unique_ptr<UserLayouts> store;
};

TEST_F(SpaceLayoutPreferencesTest, FirstRunWritesAnEmptyArray) {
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

    preferences->setLayoutForCurrentSpace("Writing");
    EXPECT_EQ(file(), R"([{"screen":1,"space":5},"Writing"])");
    EXPECT_EQ(preferences->layoutForCurrentSpace(), "Writing");

    desktop.movePointer(onLaptop);
    EXPECT_EQ(preferences->layoutForCurrentSpace(), std::nullopt);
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
             desktop.movePointer({700, 900});
         },
         [&] { desktop.movePointer(onLaptop); }, &desktop},
        {"pointerOnRightEdgeOfLastScreen",
         [&] {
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
        SpaceLayoutPreferences probe(folder.path(), d);
        c.arrange();
        console.clear();
        EXPECT_EQ(probe.currentScreenAndSpace(), std::nullopt) << c.label;
        EXPECT_EQ(probe.layoutForCurrentSpace(), std::nullopt) << c.label;
        probe.setLayoutForCurrentSpace("Writing");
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
    preferences->setLayoutForCurrentSpace("Caf\xE9");
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.countStartingWith("Error saving SpaceLayoutPreferences: "), 1);
    EXPECT_EQ(file(), saved);
}

TEST_F(SpaceLayoutPreferencesTest, LaterDuplicatePairWins) {
    folder.write(fileName,
                 R"([{"screen":0,"space":3},"First",{"space":3,"screen":0,"extra":true},"Second",)"
                 R"({"screen":-1,"space":9007199254740993},"Big"])");
    auto preferences = makePreferences();
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Preferences loaded successfully."});
    EXPECT_EQ(preferences->spaces().size(), 2u);
    EXPECT_EQ(preferences->layoutForCurrentSpace(), "Second");
    EXPECT_EQ(preferences->spaces().at({-1, 9007199254740993}), "Big");
}

struct SpaceChangeCase {
    std::string label;
    bool selectPerDesktopLayout;
    std::string expectedCurrent;
};

class SpaceChangeTest : public SpaceLayoutPreferencesTest,
                        public ::testing::WithParamInterface<SpaceChangeCase> {};

TEST_P(SpaceChangeTest, ClosesTheEditorHidesSectionsAndFollowsTheSetting) {
    const SpaceChangeCase& c = GetParam();
    folder.write(fileName, R"([{"screen":0,"space":4},"Coding"])");
    auto preferences = makePreferences();
    preferences->startObservingSpaces();
    settings.setSelectPerDesktopLayout(c.selectPerDesktopLayout);
    layouts().setCurrentLayoutName("Writing");
    mirror.setSelectedLayout("Writing");
    auto writing = layouts().layouts().at("Writing");
    writing->layoutWindow->startEditing();
    flags.isEditingLayout = true;
    flags.isOverlayShown = true;
    overlays.log().clear();

    desktop.setSpace(4);

    EXPECT_FALSE(flags.isEditingLayout);
    EXPECT_FALSE(flags.isOverlayShown);
    EXPECT_FALSE(writing->layoutWindow->isEditing());
    // The editor of the layout that was current closes first, then every section hides.
    const std::string writingTag = FakeOverlayFactory::of(writing->layoutWindow).tag();
    std::vector<std::string> expected = {writingTag + ".stopEditing"};
    for (const auto& [name, layout] : layouts().layouts()) {
        expected.push_back(FakeOverlayFactory::of(layout->layoutWindow).tag() +
                           ".hideSectionWindows");
    }
    EXPECT_EQ(overlays.log(), expected);
    EXPECT_EQ(layouts().currentLayoutName(), c.expectedCurrent);
    EXPECT_EQ(mirror.selectedLayout(), c.expectedCurrent);
    EXPECT_EQ(std::count(console.lines().begin(), console.lines().end(), unableLine), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpaceChangeTest,
                         ::testing::Values(SpaceChangeCase{"settingOn", true, "Coding"},
                                           SpaceChangeCase{"settingOff", false, "Writing"}),
                         [](const auto& info) { return info.param.label; });

TEST_F(SpaceLayoutPreferencesTest, ScreenChangeOnlySelectsTheLayout) {
    folder.write(fileName, R"([{"screen":1,"space":3},"Coding"])");
    auto preferences = makePreferences();
    preferences->startObservingSpaces();
    layouts().setCurrentLayoutName("Writing");
    flags.isEditingLayout = true;
    flags.isOverlayShown = true;
    overlays.log().clear();

    // The external screen becomes the primary: the pointer is now on screen 1.
    desktop.setScreens({SimDesktop::makeScreen("external", {-1920, 0, 1920, 1080}),
                        SimDesktop::makeScreen("laptop", {0, 0, 1440, 900})});

    EXPECT_EQ(layouts().currentLayoutName(), "Coding");
    EXPECT_EQ(mirror.selectedLayout(), "Coding");
    EXPECT_TRUE(flags.isEditingLayout);
    EXPECT_TRUE(flags.isOverlayShown);
    EXPECT_TRUE(overlays.log().empty());
}

TEST_F(SpaceLayoutPreferencesTest, ANameOfADeletedLayoutLeadsToTheFallback) {
    folder.write(fileName, R"([{"screen":0,"space":3},"Gone"])");
    auto preferences = makePreferences();
    preferences->desktopChanged();
    EXPECT_EQ(layouts().currentLayoutName(), "Gone");
    EXPECT_EQ(mirror.selectedLayout(), "Gone");
    auto fallback = layouts().currentLayout();
    EXPECT_EQ(fallback->name, "Default");
    EXPECT_NE(fallback, layouts().layouts().at("Default"));
    EXPECT_EQ(fallback->sectionConfigs, std::vector<SectionConfig>{defaultSection});
}

TEST_F(SpaceLayoutPreferencesTest, SpaceChangeWithoutAPairLeavesTheCurrentLayout) {
    auto preferences = makePreferences();
    preferences->startObservingSpaces();
    layouts().setCurrentLayoutName("Writing");
    console.clear();
    desktop.setSpace(std::nullopt);
    EXPECT_EQ(console.lines(), std::vector<std::string>{unableLine});
    EXPECT_EQ(layouts().currentLayoutName(), "Writing");
}

TEST_F(SpaceLayoutPreferencesTest, CloseEditorStopsTheCurrentLayoutEvenTheFallback) {
    layouts().setCurrentLayoutName("Nowhere");
    auto fallback = layouts().currentLayout();
    fallback->layoutWindow->startEditing();
    flags.isEditingLayout = true;
    flags.isOverlayShown = true;

    closeEditor(layouts(), flags);

    EXPECT_FALSE(flags.isEditingLayout);
    EXPECT_FALSE(flags.isOverlayShown);
    EXPECT_EQ(FakeOverlayFactory::of(fallback->layoutWindow).calls(),
              (std::vector<std::string>{"startEditing", "stopEditing"}));
    for (const auto& [name, layout] : layouts().layouts()) {
        EXPECT_TRUE(FakeOverlayFactory::of(layout->layoutWindow).calls().empty()) << name;
    }
}

}  // namespace
}  // namespace zelvaro
