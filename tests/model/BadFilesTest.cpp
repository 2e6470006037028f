/*
 * Loads unreadable layout and preference files and checks what is reported, what stays on disk and
 * what the next save does. One parameterised body serves both stores: it writes the content,
 * constructs the store for the case's kind over that folder, matches the captured console lines
 * and then saves twice. Loading must come before the first save, because the save has to remember
 * that the file it replaces could not be read. The two lists of cases at the end supply the
 * contents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"
#include "support/ConsoleCapture.h"
#include "support/FakeLayoutOverlay.h"
#include "support/SimDesktop.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

enum class Kind { layouts, preferences };

// One unreadable file and the lines its load prints. GoogleTest uses the label in the test name,
// so it must be unique within a suite and hold only letters, digits or underscores; "truncated"
// can occur in both suites because their prefixes differ.
struct BadFile {
    std::string label;
    Kind kind;
    std::string content;
    std::vector<std::string> linePrefixes;  // the lines printed by the load, in order
};

// Only the start of each line is fixed here. What follows it must be non-empty, but its wording is
// left to the reader that reports the error.
const std::string parseError = "Error parsing layouts JSON: ";
const std::string preferencesError = "Error loading SpaceLayoutPreferences: ";
const std::string readError = "Error loading user data: ";
// The members come without braces so that a case can wrap them or append another member. The same
// text is also compared byte for byte with a saved file, so the order of members and the spelling
// of the numbers matter.
const std::string fullSection =
    R"("widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25)";

class BadFilesTest : public ::testing::TestWithParam<BadFile> {
  protected:
    static std::string fileName(Kind kind) {
        return kind == Kind::layouts ? "UserLayouts.json" : "SpaceLayoutPreferences.json";
    }
    // One simulated desktop fills all three roles, so the screen and space that a choice is stored
    // under come from what the test sets on it.
    SpaceLayoutPreferences::Dependencies desktopOnly() {
        SpaceLayoutPreferences::Dependencies d;
        d.screens = &desktop;
        d.pointer = &desktop;
        d.spaces = &desktop;
        return d;
    }

    // The stores are locals of the test body, so they are destroyed before this desktop, whose
    // address the preferences receive.
    SimDesktop desktop;
    TemporaryFolder folder;
    ConsoleCapture console;
    FakeOverlayFactory overlays;
};

// Nothing the user wrote is lost: the load leaves the file alone, and the first save that
// replaces it keeps a copy beside it.
TEST_P(BadFilesTest, IsReportedLeftAloneAndKeptBeforeReplacing) {
    const BadFile& c = GetParam();
    const std::string name = fileName(c.kind);
    folder.write(name, c.content);
    // The pointer at (10, 10) lies on the only screen, which gives the "screen":0 expected below.
    // No space is set, so the expected "space":1 is the one the simulated desktop starts with.
    desktop.setScreens({SimDesktop::makeScreen("only", {0, 0, 1440, 900})});
    desktop.movePointer({10, 10});

    // Exactly one of the two is filled, and the later branches test store to decide which one to
    // save through.
    std::unique_ptr<UserLayouts> store;
    std::unique_ptr<SpaceLayoutPreferences> preferences;
    if (c.kind == Kind::layouts) {
        store = std::make_unique<UserLayouts>(folder.path(), overlays.factory());
        // A file that fails to load gives no layouts at all, not the part that could be read. The
        // current layout is then a "Default" with the one default section.
        EXPECT_TRUE(store->layouts().empty());
        EXPECT_EQ(store->currentLayoutName(), "Default");
        EXPECT_EQ(store->currentLayout()->name, "Default");
        EXPECT_EQ(store->currentLayout()->sectionConfigs,
                  std::vector<SectionConfig>{defaultSection});
    } else {
        preferences = std::make_unique<SpaceLayoutPreferences>(folder.path(), desktopOnly());
        EXPECT_TRUE(preferences->spaces().empty());
    }
    // This has to be an assertion that stops the test, because the loop below indexes the printed
    // lines by the number of expected ones.
    ASSERT_EQ(console.lines().size(), c.linePrefixes.size());
    for (std::size_t i = 0; i < c.linePrefixes.size(); ++i) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the line begins with the prefix.
        EXPECT_EQ(console.lines()[i].rfind(c.linePrefixes[i], 0), 0u) << console.lines()[i];
        EXPECT_GT(console.lines()[i].size(), c.linePrefixes[i].size()) << "no description";
    }
    EXPECT_EQ(folder.read(name), c.content);
    // The trailing dot excludes the file itself and finds anything named after it, so a copy made
    // as early as the load would show up here.
    EXPECT_EQ(folder.filesStartingWith(name + "."), std::vector<std::string>{});

    // Drops the lines of the load, so that the comparison below sees only what the save prints.
    console.clear();
    if (store) {
        ASSERT_TRUE(store->createLayout("Fresh"));
    } else {
        preferences->setLayoutForCurrentSpace("Fresh");
    }
    // The test does not fix the rest of the copy's name. It finds the copy by prefix and uses the
    // name found to build the expected console line.
    const auto copies = folder.filesStartingWith(name + ".unreadable-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Kept unreadable file as " +
                                                        (folder.path() / copies[0]).string()});
    EXPECT_EQ(folder.read(copies[0]), c.content);
    // The new file holds just the new entry, with nothing carried over from the bad content.
    // Preferences are a flat array in which a key object is followed by its layout name.
    const std::string expected =
        store ? "{\"Fresh\":[{" + fullSection + "}]}" : R"([{"screen":0,"space":1},"Fresh"])";
    EXPECT_EQ(folder.read(name), expected);

    // Once replaced, later saves keep no further copies.
    if (store) {
        store->createLayout("Second");
    } else {
        preferences->setLayoutForCurrentSpace("Second");
    }
    EXPECT_EQ(folder.filesStartingWith(name + ".unreadable-").size(), 1u);
}

// Broken text such as "{}x" and valid JSON of the wrong shape such as "[]" print the same prefix.
// The two cases with invalid UTF-8 expect two lines, the read error first: \xE9 starts a
// three-byte sequence that the quote cuts short, and \xED\xA0\x80 encodes the surrogate U+D800.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BadFilesTest,
    ::testing::Values(
        BadFile{"array", Kind::layouts, "[]", {parseError}},
        BadFile{"emptyFile", Kind::layouts, "", {parseError}},
        BadFile{"truncated",
                Kind::layouts,
                R"({"Default":[{"widthPercentage":0.5,"heightPer)",
                {parseError}},
        BadFile{"missingMember",
                Kind::layouts,
                R"({"A":[{"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25}]})",
                {parseError}},
        BadFile{
            "stringForNumber",
            Kind::layouts,
            R"({"A":[{"widthPercentage":"0.5","heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25}]})",
            {parseError}},
        BadFile{
            "trueForNumber",
            Kind::layouts,
            R"({"A":[{"widthPercentage":true,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25}]})",
            {parseError}},
        BadFile{
            "nullForNumber",
            Kind::layouts,
            R"({"A":[{"widthPercentage":0.5,"heightPercentage":null,"xPercentage":0.25,"yPercentage":0.25}]})",
            {parseError}},
        BadFile{"sectionNotAnObject", Kind::layouts, R"({"A":[1,2,3,4]})", {parseError}},
        BadFile{"layoutNotAnArray", Kind::layouts, "{\"A\":{" + fullSection + "}}", {parseError}},
        // One bad layout makes the whole document unreadable.
        BadFile{"oneBadAmongGood",
                Kind::layouts,
                "{\"Good\":[{" + fullSection + "}],\"Bad\":[{\"widthPercentage\":1}]}",
                {parseError}},
        BadFile{"trailingGarbage", Kind::layouts, "{}x", {parseError}},
        BadFile{"invalidUtf8", Kind::layouts, "{\"Caf\xE9\":[]}", {readError, parseError}},
        BadFile{"surrogateUtf8", Kind::layouts, "{\"\xED\xA0\x80\":[]}", {readError, parseError}},
        // A member the reader ignores, nested far past anything a layout holds.
        BadFile{"nestedTooDeep",
                Kind::layouts,
                "{\"A\":[{" + fullSection + ",\"later\":" + std::string(100000, '[') +
                    std::string(100000, ']') + "}]}",
                {parseError}}),
    [](const auto& info) { return info.param.label; });

// Numbers must be whole and fit: 1.5 is refused, and so is 9223372036854775808, one more than the
// largest signed 64-bit value. "oddArray" has a key with no name after it. The bytes \xC0\xAF are
// an overlong form of "/", which UTF-8 forbids, so that case prints the read error as well.
INSTANTIATE_TEST_SUITE_P(
    Preferences, BadFilesTest,
    ::testing::Values(
        BadFile{"object", Kind::preferences, "{}", {preferencesError}},
        BadFile{"truncated", Kind::preferences, R"([{"screen":0,"spa)", {preferencesError}},
        BadFile{"oddArray", Kind::preferences, R"([{"screen":0,"space":1}])", {preferencesError}},
        BadFile{"pairWithoutSpace",
                Kind::preferences,
                R"([{"screen":0},"Default"])",
                {preferencesError}},
        BadFile{"stringForNumber",
                Kind::preferences,
                R"([{"screen":"0","space":1},"Default"])",
                {preferencesError}},
        BadFile{"trueForNumber",
                Kind::preferences,
                R"([{"screen":0,"space":true},"Default"])",
                {preferencesError}},
        BadFile{"fraction",
                Kind::preferences,
                R"([{"screen":0,"space":1.5},"Default"])",
                {preferencesError}},
        BadFile{"beyondInt64",
                Kind::preferences,
                R"([{"screen":0,"space":9223372036854775808},"Default"])",
                {preferencesError}},
        BadFile{"nameNotAString",
                Kind::preferences,
                R"([{"screen":0,"space":1},7])",
                {preferencesError}},
        BadFile{"keyNotAnObject", Kind::preferences, R"(["Default","Coding"])", {preferencesError}},
        BadFile{"nestedTooDeep",
                Kind::preferences,
                R"([{"screen":0,"space":1,"later":)" + std::string(100000, '[') +
                    std::string(100000, ']') + R"(},"Default"])",
                {preferencesError}},
        BadFile{"invalidUtf8",
                Kind::preferences,
                "[{\"screen\":0,\"space\":1},\"\xC0\xAF\"]",
                {readError, preferencesError}}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace zelvaro
