/*
 * Checks the store of named layouts against its JSON file, its overlays and the mirror of the
 * selected name. A test usually writes a file, builds a store on it, changes the store and then
 * compares all of these with what they were. The fake overlays record the calls they get, so a
 * test can tell a layout that was renamed in place from one that was rebuilt or closed. Much rests
 * on exact text: the store writes without spaces, so a file that still has them was not saved
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ActualSelectedLayout.h"
#include "model/UserLayouts.h"
#include "support/ConsoleCapture.h"
#include "support/FakeLayoutOverlay.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

// Half the width and height with a quarter left on either side, 0.25 + 0.5 + 0.25 = 1, so the
// section is centred. The order of the members is part of the comparison.
const std::string defaultFile =
    R"({"Default":[{"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25}]})";
const std::string fileName = "UserLayouts.json";

// Three layouts, written with spaces: any save by the store would remove them.
const std::string threeLayouts =
    R"({ "Coding": [ {"widthPercentage": 0.5, "heightPercentage": 1, "xPercentage": 0, "yPercentage": 0},
    {"widthPercentage": 0.5, "heightPercentage": 1, "xPercentage": 0.5, "yPercentage": 0} ],
  "Empty": [ ],
  "Writing": [ {"yPercentage": 0.1, "xPercentage": 0.2, "heightPercentage": 0.8, "widthPercentage": 0.6, "note": "x"} ] })";

// The values are width, height, x and y, in the order in which the file names them.
const SectionConfig leftHalf{0.5, 1, 0, 0};
const SectionConfig rightHalf{0.5, 1, 0.5, 0};

// The folder, the overlay factory and the mirror belong to the fixture and outlive the stores,
// which get a plain pointer to the mirror. Stores built one after the other in a test share all
// three, which is how a reread is done.
class UserLayoutsTest : public ::testing::Test {
  protected:
    std::unique_ptr<UserLayouts> makeStore() {
        return std::make_unique<UserLayouts>(folder.path(), overlays.factory(), &mirror);
    }
    std::string file() const { return folder.read(fileName).value_or("<missing>"); }
    static FakeLayoutOverlay& overlayOf(const std::shared_ptr<UserLayout>& layout) {
        return FakeOverlayFactory::of(layout->layoutWindow);
    }
    static std::vector<std::string> names(const UserLayouts& store) {
        std::vector<std::string> result;
        // The map yields its names sorted, so the lists expected below are in sorted order,
        // whatever the order of creation.
        for (const auto& [name, layout] : store.layouts()) result.push_back(name);
        return result;
    }

    TemporaryFolder folder;
    ConsoleCapture console;
    FakeOverlayFactory overlays;
    ActualSelectedLayout mirror{"Default"};
};

TEST_F(UserLayoutsTest, FirstRunWritesTheDefaultLayout) {
    // Set before makeStore(), which passes folder.path() on to the constructor.
    folder.useMissingSubfolder("share/dev.zelvaro.Zelvaro");
    auto store = makeStore();

    EXPECT_EQ(file(), defaultFile);
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"File doesn't exist, creating it with default data"});
    EXPECT_EQ(store->currentLayoutName(), "Default");
    ASSERT_EQ(names(*store), std::vector<std::string>{"Default"});
    auto layout = store->layouts().at("Default");
    EXPECT_EQ(layout->name, "Default");
    EXPECT_EQ(layout->sectionConfigs, std::vector<SectionConfig>{defaultSection});
    EXPECT_EQ(overlayOf(layout).name(), "Default");
    EXPECT_EQ(overlayOf(layout).builtWith(), std::vector<SectionConfig>{defaultSection});
    EXPECT_EQ(store->currentLayout(), layout);
}

TEST_F(UserLayoutsTest, EmptyObjectGetsTheDefaultLayout) {
    // Readable but without layouts: the default is added and saved as for a missing file, only
    // without a message.
    folder.write(fileName, "{}");
    auto store = makeStore();
    EXPECT_EQ(file(), defaultFile);
    EXPECT_TRUE(console.lines().empty());
    EXPECT_EQ(names(*store), std::vector<std::string>{"Default"});
}

TEST_F(UserLayoutsTest, LoadKeepsSectionOrderAndPicksTheFirstLayout) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();

    EXPECT_EQ(names(*store), (std::vector<std::string>{"Coding", "Empty", "Writing"}));
    // The current layout is the first in the map's order, "Coding" before "Empty" before
    // "Writing".
    EXPECT_EQ(store->currentLayoutName(), store->layouts().begin()->first);
    EXPECT_EQ(store->layouts().at("Coding")->sectionConfigs,
              (std::vector<SectionConfig>{leftHalf, rightHalf}));
    EXPECT_TRUE(store->layouts().at("Empty")->sectionConfigs.empty());
    EXPECT_TRUE(overlayOf(store->layouts().at("Empty")).builtWith().empty());
    // The file lists these members in another order and with an extra "note"; they are matched by
    // name and the note is ignored.
    EXPECT_EQ(store->layouts().at("Writing")->sectionConfigs,
              (std::vector<SectionConfig>{SectionConfig{0.6, 0.8, 0.2, 0.1}}));
    // The spaces are still there, so loading alone does not save.
    EXPECT_EQ(file(), threeLayouts);
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(UserLayoutsTest, LaterLoadRebuildsLayoutsFromTheFile) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    // Holding the old layout keeps its overlay alive, so that its calls can be read after the
    // store has let it go.
    auto oldCoding = store->layouts().at("Coding");
    ASSERT_TRUE(store->createLayout("Scratch"));

    folder.write(
        fileName,
        R"({"Coding":[{"widthPercentage":1,"heightPercentage":1,"xPercentage":0,"yPercentage":0}]})");
    // The load replaces "Coding" by a new object and closes the windows of the old one. It also
    // moves the selection, which createLayout had put on "Scratch", back to the first name.
    store->load();

    auto coding = store->layouts().at("Coding");
    EXPECT_NE(coding, oldCoding);
    EXPECT_EQ(coding->sectionConfigs, (std::vector<SectionConfig>{SectionConfig{1, 1, 0, 0}}));
    EXPECT_EQ(overlayOf(oldCoding).count("closeWindows"), 1);
    // Layouts the file does not name stay.
    EXPECT_EQ(names(*store), (std::vector<std::string>{"Coding", "Empty", "Scratch", "Writing"}));
    EXPECT_EQ(store->currentLayoutName(), "Coding");
}

// Every change is reported once it took effect, and each report shows a new state.
TEST_F(UserLayoutsTest, ChangesAreReportedAfterTheyTookEffect) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    // Reads the live store, so within the signal handler it shows what a listener would see at
    // that moment. The start gives "Coding|Coding,Empty,Writing,".
    auto snapshot = [&] {
        std::string text = store->currentLayoutName() + "|";
        for (const auto& name : names(*store)) text += name + ",";
        return text;
    };
    std::vector<std::string> events;
    // Without a receiver object the lambda runs directly inside the emit, before the operation
    // goes on.
    QObject::connect(store.get(), &UserLayouts::changed, [&] { events.push_back(snapshot()); });

    // The order matters, as each operation works on the result of the one before. Deleting
    // "Renamed" puts the selection back on "Coding", so choosing "Writing" is a real change.
    const std::function<void()> operations[] = {
        [&] { store->createLayout("New"); },
        [&] { store->renameLayout("New", "Renamed"); },
        [&] { store->deleteLayout("Renamed"); },
        [&] { store->setCurrentLayoutName("Writing"); },
    };
    for (const auto& operation : operations) {
        events.clear();
        const std::string before = snapshot();
        operation();
        ASSERT_FALSE(events.empty());
        // The first report is compared with the state before the operation, each later one with
        // the report before it. Creating "New" has to end in "New|Coding,Empty,New,Writing,"; a
        // report sent too early would repeat the old text.
        std::string previous = before;
        for (const std::string& event : events) {
            EXPECT_NE(event, previous) << "a report without a change";
            previous = event;
        }
        // Nothing may change after the last report, or listeners would be left with an old state.
        EXPECT_EQ(events.back(), snapshot());
        EXPECT_NE(before, snapshot());
    }
}

TEST_F(UserLayoutsTest, CreateLayoutStoresSelectsAndSaves) {
    auto store = makeStore();
    // Drops the message of the first run, so that the check at the end covers only the creation.
    console.clear();
    ASSERT_TRUE(store->createLayout("Coding"));

    auto layout = store->layouts().at("Coding");
    EXPECT_EQ(layout->sectionConfigs, std::vector<SectionConfig>{defaultSection});
    EXPECT_EQ(overlayOf(layout).name(), "Coding");
    EXPECT_EQ(store->currentLayoutName(), "Coding");
    EXPECT_EQ(mirror.selectedLayout(), "Coding");
    EXPECT_EQ(store->currentLayout(), layout);
    // "Coding" is created after "Default" but written before it, as the file follows the sorted
    // names.
    EXPECT_EQ(
        file(),
        R"({"Coding":[{"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25}],)"
        R"("Default":[{"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25}]})");
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(UserLayoutsTest, AnEmptyNameIsRefusedButAStoredOneStillLoads) {
    // The rule against empty names holds for creating and renaming, not for loading, so a file
    // that has one loses nothing.
    folder.write(fileName, R"({"":[],"Coding":[]})");
    auto store = makeStore();
    ASSERT_EQ(names(*store), (std::vector<std::string>{"", "Coding"}));
    const std::string before = file();
    console.clear();

    EXPECT_FALSE(store->createLayout(""));
    EXPECT_FALSE(store->renameLayout("Coding", ""));
    EXPECT_EQ(names(*store), (std::vector<std::string>{"", "Coding"}));
    EXPECT_EQ(file(), before);
    // The stored one can be given a name.
    EXPECT_TRUE(store->renameLayout("", "Named"));
    EXPECT_EQ(names(*store), (std::vector<std::string>{"Coding", "Named"}));

    struct Case {
        const char* name;
        const char* renamed;  // null: a new layout
        std::optional<UserLayouts::NameRefusal> refusal;
    };
    // The first value is the wanted name, the second the present name of the layout to be renamed.
    // "Named" is in use when "Coding" asks for it, while "Coding" may keep its own name.
    const Case cases[] = {
        {"", nullptr, UserLayouts::NameRefusal::empty},
        {"Coding", nullptr, UserLayouts::NameRefusal::inUse},
        {"Fresh", nullptr, std::nullopt},
        {"", "Coding", UserLayouts::NameRefusal::empty},
        {"Named", "Coding", UserLayouts::NameRefusal::inUse},
        {"Coding", "Coding", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " for " + (c.renamed ? c.renamed : "a new layout"));
        // The string gives the call an address to point to; null is passed instead when a new
        // layout is meant, which differs from renaming the layout with an empty name.
        const std::string renamed = c.renamed ? c.renamed : "";
        EXPECT_EQ(store->refusalOf(c.name, c.renamed ? &renamed : nullptr), c.refusal);
    }
    EXPECT_TRUE(console.lines().empty()) << "only a name in use is printed";
}

TEST_F(UserLayoutsTest, NamesInUseAreRefused) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    // The store and the mirror are both put on "Empty", which is neither the first layout nor a
    // name used below, so a refused call that still moved the selection would show.
    store->setCurrentLayoutName("Empty");
    mirror.setSelectedLayout("Empty");
    auto coding = store->layouts().at("Coding");
    auto writing = store->layouts().at("Writing");
    // A refused creation must not build an overlay either, so the number made so far is compared
    // later.
    const std::size_t overlaysBefore = overlays.made().size();

    EXPECT_FALSE(store->createLayout("Coding"));
    EXPECT_FALSE(store->renameLayout("Writing", "Coding"));

    // Both messages give the wanted name, also for the rename, where the layout's own name was
    // "Writing".
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"Layout name already in use: Coding",
                                                         "Layout name already in use: Coding"}));
    EXPECT_EQ(store->layouts().at("Coding"), coding);
    EXPECT_EQ(store->layouts().at("Writing"), writing);
    EXPECT_EQ(coding->sectionConfigs, (std::vector<SectionConfig>{leftHalf, rightHalf}));
    EXPECT_EQ(writing->name, "Writing");
    EXPECT_TRUE(overlayOf(coding).calls().empty());
    EXPECT_TRUE(overlayOf(writing).calls().empty());
    EXPECT_EQ(overlays.made().size(), overlaysBefore);
    EXPECT_EQ(store->currentLayoutName(), "Empty");
    EXPECT_EQ(mirror.selectedLayout(), "Empty");
    EXPECT_EQ(file(), threeLayouts);
}

TEST_F(UserLayoutsTest, RenameMovesTheSameLayout) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    // The shared pointer is the means to tell a move from a copy: after the rename the new key
    // must lead to this same object.
    auto writing = store->layouts().at("Writing");

    ASSERT_TRUE(store->renameLayout("Writing", "Prose \"draft\""));

    EXPECT_EQ(names(*store), (std::vector<std::string>{"Coding", "Empty", "Prose \"draft\""}));
    EXPECT_EQ(store->layouts().at("Prose \"draft\""), writing);
    EXPECT_EQ(writing->name, "Prose \"draft\"");
    // The overlay is told its new name and nothing else, so its windows are neither closed nor
    // rebuilt.
    EXPECT_EQ(overlayOf(writing).calls(), std::vector<std::string>{"setName:Prose \"draft\""});
    // "Coding" was current before; the renamed layout takes its place as a new one would.
    EXPECT_EQ(store->currentLayoutName(), "Prose \"draft\"");
    EXPECT_EQ(mirror.selectedLayout(), "Prose \"draft\"");
    EXPECT_NE(file().find(R"("Prose \"draft\"":[{"widthPercentage":0.6,)"), std::string::npos)
        << file();
    EXPECT_EQ(file().find("Writing"), std::string::npos);
}

TEST_F(UserLayoutsTest, RenameEdgeCases) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    auto empty = store->layouts().at("Empty");

    // Unknown old name: nothing changes and nothing is written.
    EXPECT_FALSE(store->renameLayout("Missing", "Other"));
    EXPECT_EQ(names(*store), (std::vector<std::string>{"Coding", "Empty", "Writing"}));
    EXPECT_EQ(file(), threeLayouts);
    EXPECT_EQ(store->currentLayoutName(), "Coding");

    // Its own name: harmless, the layout becomes current and the file is saved.
    EXPECT_TRUE(store->renameLayout("Empty", "Empty"));
    EXPECT_EQ(store->layouts().at("Empty"), empty);
    EXPECT_EQ(store->currentLayoutName(), "Empty");
    EXPECT_EQ(mirror.selectedLayout(), "Empty");
    // The text has lost its spaces, which proves the save although no name changed.
    EXPECT_NE(file(), threeLayouts);
    EXPECT_EQ(store->layouts().size(), 3u);
}

TEST_F(UserLayoutsTest, DeleteOfTheOnlyLayoutDoesNothing) {
    // Written with spaces, so that even a save with the same content would alter the text.
    folder.write(fileName, R"({ "Solo": [] })");
    auto store = makeStore();
    auto solo = store->layouts().at("Solo");
    store->deleteLayout("Solo");
    EXPECT_EQ(store->layouts().at("Solo"), solo);
    EXPECT_TRUE(overlayOf(solo).calls().empty());
    EXPECT_EQ(file(), R"({ "Solo": [] })");
}

TEST_F(UserLayoutsTest, DeleteOfTheCurrentLayoutClosesItsWindows) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    // Held here because the store drops the layout, while its overlay is still asked for its calls
    // below.
    auto coding = store->layouts().at("Coding");
    ASSERT_EQ(store->currentLayoutName(), "Coding");

    store->deleteLayout("Coding");

    EXPECT_EQ(names(*store), (std::vector<std::string>{"Empty", "Writing"}));
    // "Empty" is now the first name that is left.
    EXPECT_EQ(store->currentLayoutName(), "Empty");
    EXPECT_EQ(mirror.selectedLayout(), "Empty");
    EXPECT_EQ(overlayOf(coding).calls(), std::vector<std::string>{"closeWindows"});
    EXPECT_EQ(file().find("Coding"), std::string::npos);
    EXPECT_NE(file().find("\"Writing\""), std::string::npos);
}

TEST_F(UserLayoutsTest, DeleteOfAnUnknownNameStillMovesToTheFirstAndSaves) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    // Moves off the first layout, so that the return to "Coding" is visible.
    store->setCurrentLayoutName("Writing");
    store->deleteLayout("Missing");
    EXPECT_EQ(store->layouts().size(), 3u);
    EXPECT_EQ(store->currentLayoutName(), "Coding");
    EXPECT_EQ(mirror.selectedLayout(), "Coding");
    EXPECT_NE(file(), threeLayouts);
    // Nothing was removed, so no windows may close, not even those of the layout that was current.
    for (const auto& made : overlays.made()) EXPECT_EQ(made->count("closeWindows"), 0);
}

TEST_F(UserLayoutsTest, ReplaceSectionsSavesAlsoWhenTheLayoutIsUnknown) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    // A third has no finite decimal form, so the reread at the end depends on the digits that the
    // save writes.
    const std::vector<SectionConfig> thirds = {
        {1.0 / 3, 1, 0, 0}, {1.0 / 3, 1, 1.0 / 3, 0}, {1.0 / 3, 1, 2.0 / 3, 0}};
    // No "Ghost" is added by this, yet the file is rewritten.
    store->replaceSections("Ghost", thirds);
    EXPECT_EQ(store->layouts().size(), 3u);
    EXPECT_NE(file(), threeLayouts);  // rewritten without spaces

    store->replaceSections("Empty", thirds);
    EXPECT_EQ(store->layouts().at("Empty")->sectionConfigs, thirds);
    // The overlay is not rebuilt; the editor keeps its own windows.
    EXPECT_TRUE(overlayOf(store->layouts().at("Empty")).calls().empty());

    auto reread = makeStore();
    EXPECT_EQ(reread->layouts().at("Empty")->sectionConfigs, thirds);
}

TEST_F(UserLayoutsTest, UnknownCurrentNameGivesOneFallbackThatIsNeverSaved) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    // Selecting a name does not check that it exists; currentLayout() has to cope with an unknown
    // one.
    store->setCurrentLayoutName("Deleted elsewhere");

    auto fallback = store->currentLayout();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->name, "Default");
    EXPECT_EQ(fallback->sectionConfigs, std::vector<SectionConfig>{defaultSection});
    EXPECT_EQ(overlayOf(fallback).name(), "Default");
    // The fallback is made once and handed out again, also for another unknown name. A new one for
    // each call would bring a new overlay each time.
    EXPECT_EQ(store->currentLayout(), fallback);
    // It stays out of the map, so hideAllSectionWindows() has to reach it separately and a save
    // does not include it.
    EXPECT_EQ(store->layouts().count("Default"), 0u);

    store->setCurrentLayoutName("Also unknown");
    EXPECT_EQ(store->currentLayout(), fallback);
    EXPECT_EQ(file(), threeLayouts);

    store->setCurrentLayoutName("Writing");
    EXPECT_EQ(store->currentLayout(), store->layouts().at("Writing"));
}

TEST_F(UserLayoutsTest, HideAllSectionWindowsReachesEveryLayoutAndTheFallback) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    store->hideAllSectionWindows();
    for (const auto& [name, layout] : store->layouts()) {
        EXPECT_EQ(overlayOf(layout).calls(), std::vector<std::string>{"hideSectionWindows"})
            << name;
    }

    store->setCurrentLayoutName("Unknown");
    auto fallback = store->currentLayout();
    store->hideAllSectionWindows();
    // One call against two for "Coding": the fallback was first asked for after the first hide.
    EXPECT_EQ(overlayOf(fallback).calls(), std::vector<std::string>{"hideSectionWindows"});
    EXPECT_EQ(overlayOf(store->layouts().at("Coding")).count("hideSectionWindows"), 2);
}

TEST_F(UserLayoutsTest, NonFiniteValuesAreNotWritten) {
    folder.write(fileName, threeLayouts);
    auto store = makeStore();
    // JSON has no form for these numbers.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double value : bad) {
        console.clear();
        store->replaceSections("Coding", {SectionConfig{0.5, value, 0, 0}});
        ASSERT_EQ(console.lines().size(), 1u);
        EXPECT_EQ(console.countStartingWith("Error encoding layouts JSON: "), 1);
        // The spaces survive each round, so encoding fails before anything is written to the file.
        EXPECT_EQ(file(), threeLayouts);
    }
}

TEST_F(UserLayoutsTest, NamesThatAreNotUtf8AreNotWritten) {
    auto store = makeStore();
    const std::string before = file();
    console.clear();
    // The name is not empty and not in use, so only the encoding stands in its way: a lone \xE9 is
    // not UTF-8.
    store->createLayout("Caf\xE9");
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.countStartingWith("Error encoding layouts JSON: "), 1);
    EXPECT_EQ(file(), before);
}

TEST_F(UserLayoutsTest, MessagesNamingALayoutStayOnOneLine) {
    auto store = makeStore();
    // The first creation must succeed, as only the refusal of the second prints the name.
    ASSERT_TRUE(store->createLayout("two\nlines\x01"));
    console.clear();
    EXPECT_FALSE(store->createLayout("two\nlines\x01"));
    // The line break and the control byte are printed as the visible characters \n and \x01, so a
    // name cannot split the message or start a false line.
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"Layout name already in use: two\\nlines\\x01"});
}

TEST_F(UserLayoutsTest, SpecialNamesSurviveSaveAndLoad) {
    // The name with a NUL needs its length, 3 + 1 + 6 = 10 bytes; without it the string would end
    // after "nul".
    const std::vector<std::string> special = {"two words",       " leading and trailing ",
                                              "say \"hi\"",      "back\\slash",
                                              "tab\tline\nfeed", std::string("nul\0inside", 10),
                                              "\x01\x1f\x7f",    "Ünïcødé 日本語 🪟",
                                              "{\"json\":[1]}",  "/slashes/and.dots"};
    {
        auto store = makeStore();
        for (const auto& name : special) ASSERT_TRUE(store->createLayout(name)) << name;
    }
    // One name holds a line feed, which must be escaped in the file and not written as it is.
    EXPECT_EQ(file().find('\n'), std::string::npos);
    auto reread = makeStore();
    for (const auto& name : special) {
        ASSERT_EQ(reread->layouts().count(name), 1u) << name;
        EXPECT_EQ(reread->layouts().at(name)->name, name);
    }
    // One more than the names above, for the "Default" that the first run added: 10 + 1 = 11.
    EXPECT_EQ(reread->layouts().size(), special.size() + 1);
    EXPECT_EQ(console.countStartingWith("Error"), 0);
}

TEST_F(UserLayoutsTest, ASaveThatCannotMakeItsFolderWritesNothing) {
    folder.write("blocker", "a file where a folder should be");
    // A folder cannot be made below a regular file, so each attempt to create this path fails.
    folder.useMissingSubfolder("blocker/Zelvaro");
    auto store = makeStore();

    EXPECT_EQ(console.countStartingWith("Error creating config directory: "), 1);
    // The folder error is the first line, ahead of the message about the missing file.
    EXPECT_EQ(console.lines().at(0).rfind("Error creating config directory: ", 0), 0u);
    EXPECT_EQ(console.countStartingWith("File doesn't exist, creating it with default data"), 1);
    EXPECT_GE(console.countStartingWith("Error creating directory: "), 1);
    // The store carries on in memory.
    EXPECT_EQ(store->currentLayout()->name, "Default");

    console.clear();
    EXPECT_TRUE(store->createLayout("Coding"));
    // A failed save prints one line and stops there, although createLayout still returns true and
    // keeps the layout in memory.
    EXPECT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.countStartingWith("Error creating directory: "), 1);
    EXPECT_EQ(folder.everything(), std::vector<std::string>{"blocker"});
    // The text written at the start is 31 bytes long, so the blocking file was not overwritten or
    // cut.
    EXPECT_EQ(std::filesystem::file_size(folder.root() / "blocker"), 31u);
}

TEST_F(UserLayoutsTest, SavingTwiceWritesTheSameText) {
    auto store = makeStore();
    store->replaceSections("Default", {leftHalf, rightHalf});
    const std::string first = file();
    // Saves with nothing changed in between; the text may not depend on how often it is written.
    store->save();
    EXPECT_EQ(file(), first);
    // No temporary file is left behind.
    EXPECT_EQ(folder.filesStartingWith(""), std::vector<std::string>{fileName});
}

}  // namespace
}  // namespace zelvaro
