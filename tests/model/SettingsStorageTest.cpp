// The settings kept in Settings.json: what a later run reads back, what a missing or bad file
// gives, and what is written.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EnvironmentVariable.h"
#include "model/AppSettings.h"
#include "model/TextFile.h"
#include "model/UserData.h"
#include "support/ConsoleCapture.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

const std::string fileName = "Settings.json";

// Flattens the settings into texts so that one comparison covers them all and a failure prints
// them side by side. The order matters: tests replace entries by position, 0 for the modifier key,
// 6 for the threshold and 7 for the spacing. The excluded applications and the flag for new
// windows aren't included and need checks of their own.
std::vector<std::string> values(const AppSettings& s) {
    auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    return {s.modifierKey(),
            flag(s.fallbackToPreviousSize()),
            flag(s.onlyFallbackToPreviousSizeWithUserEvent()),
            flag(s.selectPerDesktopLayout()),
            flag(s.prioritizeCenterToSnap()),
            flag(s.shakeToSnap()),
            std::to_string(s.shakeAccelerationThreshold()),
            std::to_string(s.sectionSpacing()),
            s.spanModifierKey()};
}

// Taken from an object made without a folder, so the tests follow the defaults in the code instead
// of repeating them.
const std::vector<std::string> defaults = values(AppSettings());

class SettingsStorageTest : public ::testing::Test {
  protected:
    std::string path() const { return (folder.path() / fileName).string(); }
    // Parses the file anew at each call, so it shows what is on disk and not what the object
    // holds. A missing file reads as null, which contains no member; a check that a field is
    // absent therefore passes for a missing file too.
    nlohmann::ordered_json stored() const {
        return nlohmann::ordered_json::parse(folder.read(fileName).value_or("null"));
    }

    ConsoleCapture console;
    TemporaryFolder folder;
};

TEST_F(SettingsStorageTest, EveryFieldSurvivesARestartInAPrettyPrintedFile) {
    {
        // Each setter is given a value other than the default, because an unchanged value isn't
        // saved and a lost field would then go unnoticed. The scope ends this object before the
        // file is read again.
        AppSettings settings(folder.path());
        settings.setModifierKey("Option");
        settings.setFallbackToPreviousSize(false);
        settings.setOnlyFallbackToPreviousSizeWithUserEvent(false);
        settings.setSelectPerDesktopLayout(false);
        settings.setPrioritizeCenterToSnap(false);
        settings.setShakeToSnap(false);
        settings.setShakeAccelerationThreshold(12345.5);
        settings.setSectionSpacing(7);
        settings.setSpanModifierKey("Option");
    }
    AppSettings later(folder.path());
    EXPECT_EQ(values(later),
              (std::vector<std::string>{"Option", "false", "false", "false", "false", "false",
                                        std::to_string(12345.5), "7", "Option"}));
    // The whole text is compared, which fixes the order of the fields, the indent of two spaces
    // and the newline at the end. The per-application fields don't appear, since nothing has used
    // them.
    EXPECT_EQ(*folder.read(fileName),
              "{\n"
              "  \"modifierKey\": \"Option\",\n"
              "  \"fallbackToPreviousSize\": false,\n"
              "  \"onlyFallbackToPreviousSizeWithUserEvent\": false,\n"
              "  \"selectPerDesktopLayout\": false,\n"
              "  \"prioritizeCenterToSnap\": false,\n"
              "  \"shakeToSnap\": false,\n"
              "  \"shakeAccelerationThreshold\": 12345.5,\n"
              "  \"sectionSpacing\": 7,\n"
              "  \"spanModifierKey\": \"Option\"\n"
              "}\n");
    // The streamed message is evaluated only if the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(console.lines().empty()) << console.lines().front();
}

TEST_F(SettingsStorageTest, ThePerApplicationFieldsAreWrittenOnceUsedAndReadBack) {
    {
        AppSettings settings(folder.path());
        // An unrelated change makes the file exist, so the two checks below show that the fields
        // are left out of a real save.
        settings.setShakeToSnap(false);
        EXPECT_FALSE(stored().contains("excludedApplications"));
        EXPECT_FALSE(stored().contains("putNewWindowsWhereLastSnapped"));
        settings.addExcludedApplication("XTerm");
        settings.addExcludedApplication("Gimp");
        settings.setPutNewWindowsWhereLastSnapped(true);
        EXPECT_EQ(stored()["excludedApplications"],
                  nlohmann::ordered_json::parse(R"(["XTerm","Gimp"])"));
        // Gimp must outlive this removal: taking one name out leaves the others in the list.
        settings.removeExcludedApplication("XTerm");
    }
    AppSettings later(folder.path());
    EXPECT_EQ(later.excludedApplications(), std::vector<std::string>{"Gimp"});
    EXPECT_TRUE(later.putNewWindowsWhereLastSnapped());

    // A list of a file edited by hand: repeats and empty names go.
    folder.write(fileName, R"({"excludedApplications":["A","","A","B"]})");
    // A new object is needed to read the edited text. Of A, "", A, B it keeps A and B in their
    // first order, and prints nothing, since repeats and empty names don't make the file bad.
    AppSettings edited(folder.path());
    EXPECT_EQ(edited.excludedApplications(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(console.lines().empty()) << console.lines().front();
}

TEST_F(SettingsStorageTest, AMissingFileGivesTheDefaultsAndIsMadeOnlyByAChange) {
    // The folder itself is missing, two levels deep, so the first save has to make the folders as
    // well as the file.
    folder.useMissingSubfolder("config/dev.zelvaro.Zelvaro");
    AppSettings settings(folder.path());
    EXPECT_EQ(values(settings), defaults);
    EXPECT_FALSE(std::filesystem::exists(folder.path()));
    settings.setShakeToSnap(true);  // no change
    EXPECT_FALSE(std::filesystem::exists(folder.path()));

    // The first real change writes the full set of fields, not only the changed one: the modifier
    // key is there with its default.
    settings.setShakeToSnap(false);
    EXPECT_EQ(stored()["shakeToSnap"], false);
    EXPECT_EQ(stored()["modifierKey"], "Control");
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(SettingsStorageTest, APartialFileTakesWhatItGivesAndDefaultsTheRest) {
    folder.write(
        fileName,
        R"({"modifierKey":"Command","shakeAccelerationThreshold":20000,"sectionSpacing":64})");
    AppSettings settings(folder.path());
    // Only the three given fields differ from the defaults. The threshold is the whole number
    // 20000 in the file and is still taken as a double, and 64 is the highest spacing accepted.
    std::vector<std::string> expected = defaults;
    expected.front() = "Command";
    expected[6] = std::to_string(20000.0);
    expected[7] = "64";
    EXPECT_EQ(values(settings), expected);
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(SettingsStorageTest, FieldsItDoesNotKnowAreWrittenBack) {
    folder.write(fileName,
                 R"({"snapAnimation":{"ms":120,"curve":"ease"},"shakeToSnap":true,"zoom":[1,2]})");
    AppSettings settings(folder.path());
    // The save starts from the document that was read, not from an empty one, which is why fields
    // unknown to this version survive it.
    settings.setShakeToSnap(false);
    const auto document = stored();
    EXPECT_EQ(document["snapAnimation"],
              nlohmann::ordered_json::parse(R"({"ms":120,"curve":"ease"})"));
    EXPECT_EQ(document["zoom"], nlohmann::ordered_json::parse("[1,2]"));
    // Where they were, ours after them.
    std::vector<std::string> keys;
    // shakeToSnap keeps its place between the two unknown fields although its value changed; the
    // eight fields the file lacked follow in their usual order.
    for (const auto& [key, value] : document.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "snapAnimation", "shakeToSnap", "zoom", "modifierKey",
                        "fallbackToPreviousSize", "onlyFallbackToPreviousSizeWithUserEvent",
                        "selectPerDesktopLayout", "prioritizeCenterToSnap",
                        "shakeAccelerationThreshold", "sectionSpacing", "spanModifierKey"}));
}

// {"later":[[[...]]]}, `depth` levels in all.
std::string deeplyNested(std::size_t depth) {
    // The object is the first level and the arrays are the rest: a depth of 3 gives
    // {"later":[[]]}. The depth must be at least 1, as 0 would wrap round to a huge length.
    return "{\"later\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

struct BadText {
    std::string label;
    std::string text;
    std::string reason;  // what follows "Error loading settings: <path>: "
};

TEST_F(SettingsStorageTest, ABadFileGivesTheDefaultsOneLineAndIsKeptAsideAtTheFirstSave) {
    // One bad field refuses the whole file: several cases hold a valid "Option" beside the bad
    // value, and the modifier key must still be the default. The largest unsigned 64-bit number
    // has to be checked before it is narrowed to an int, where it would become -1. The depth error
    // is at byte 73 because nine characters come before the brackets and the object is level 1, so
    // the 64th bracket, 9 + 64 = 73, opens level 65.
    const std::vector<BadText> cases = {
        {"not JSON", "{modifierKey: Option}",
         "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while "
         "parsing object key - invalid literal; last read: '{m'; expected string literal"},
        {"truncated", R"({"modifierKey":"Option")",
         "[json.exception.parse_error.101] parse error at line 1, column 24: syntax error while "
         "parsing object - unexpected end of input; expected '}'"},
        {"empty", "",
         "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while "
         "parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"array", R"(["Option"])", "the settings must be an object, but are array"},
        {"text for a flag", R"({"modifierKey":"Option","shakeToSnap":"no"})",
         "\"shakeToSnap\" must be true or false, but is string"},
        {"number for the key", R"({"modifierKey":4})",
         "\"modifierKey\" must be a text, but is number"},
        {"flag for the span key", R"({"modifierKey":"Option","spanModifierKey":true})",
         "\"spanModifierKey\" must be a text, but is boolean"},
        {"text for the threshold", R"({"shakeAccelerationThreshold":"fast"})",
         "\"shakeAccelerationThreshold\" must be a finite number, but is string"},
        {"null for the threshold", R"({"shakeAccelerationThreshold":null})",
         "\"shakeAccelerationThreshold\" must be a finite number, but is null"},
        {"fraction for the spacing", R"({"sectionSpacing":8.5})",
         "\"sectionSpacing\" must be a whole number, but is number"},
        {"text for the spacing", R"({"sectionSpacing":"8"})",
         "\"sectionSpacing\" must be a whole number, but is string"},
        {"negative spacing", R"({"sectionSpacing":-1})",
         "\"sectionSpacing\" must be from 0 to 64, but is -1"},
        {"spacing past the range", R"({"sectionSpacing":65})",
         "\"sectionSpacing\" must be from 0 to 64, but is 65"},
        {"spacing past any integer", R"({"sectionSpacing":18446744073709551615})",
         "\"sectionSpacing\" must be from 0 to 64, but is 18446744073709551615"},
        {"text for the excluded list", R"({"excludedApplications":"XTerm"})",
         "\"excludedApplications\" must be a list of texts, but is string"},
        {"number in the excluded list", R"({"excludedApplications":["XTerm",3]})",
         "\"excludedApplications\" must be a list of texts, but is array"},
        {"text for putting new windows", R"({"putNewWindowsWhereLastSnapped":"yes"})",
         "\"putNewWindowsWhereLastSnapped\" must be true or false, but is string"},
        {"invalid UTF-8", "{\"modifierKey\":\"Opt\xff\"}", "the text is not valid UTF-8 (byte 19)"},
        // A later version's field, 100,000 levels deep (200 KB): copying it for a save
        // overflowed the stack.
        {"nested too deep", deeplyNested(100000),
         "[json.exception.parse_error.101] parse error at byte 73: nested deeper than 64 "
         "levels"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.label);
        // The folder and the capture are new for each case, so the exact list of lines and the
        // count of files kept aside concern this text only.
        TemporaryFolder own;
        ConsoleCapture lines;
        own.write(fileName, c.text);
        AppSettings settings(own.path());
        EXPECT_EQ(values(settings), defaults);
        EXPECT_EQ(lines.lines(),
                  std::vector<std::string>{"Error loading settings: " +
                                           (own.path() / fileName).string() + ": " + c.reason});
        EXPECT_EQ(*own.read(fileName), c.text) << "left as it is until a change";

        // The line about loading has been checked; from here on only what the save prints is
        // counted.
        lines.clear();
        // "Command" is neither the default nor a value from the texts above, so this is a change
        // and leads to a save. The save keeps the refused text unaltered under a new name and
        // writes a readable file in its place.
        settings.setModifierKey("Command");
        const auto aside = own.filesStartingWith(fileName + ".unreadable-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(*own.read(aside.front()), c.text);
        EXPECT_EQ(nlohmann::json::parse(*own.read(fileName))["modifierKey"], "Command");
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_EQ(lines.lines().front().rfind("Kept unreadable file as ", 0), 0u);

        // Only the first save moves anything aside.
        settings.setModifierKey("Option");
        // The file now in place was written by this object, so a second save replaces it and
        // leaves the one kept copy as it was.
        EXPECT_EQ(own.filesStartingWith(fileName + ".unreadable-").size(), 1u);
    }
}

TEST_F(SettingsStorageTest, TheDeepestFileReadIsWrittenBackWhole) {
    // 64 levels is the deepest text accepted, one less than the level at which the case above is
    // refused. Parsed values are compared, so the indentation added by the save doesn't matter.
    folder.write(fileName, deeplyNested(64));
    AppSettings settings(folder.path());
    settings.setShakeToSnap(false);
    EXPECT_TRUE(console.lines().empty()) << console.lines().front();
    EXPECT_EQ(stored()["later"], nlohmann::ordered_json::parse(deeplyNested(64))["later"]);
}

TEST_F(SettingsStorageTest, ASaveNeverWritesAFileTheNextStartWouldRefuse) {
    // 200,000 numbers 60 levels down: 400 KB as read, over 24 MB once indented.
    std::string numbers;
    // Gives 0,0,0 and so on: 200,000 digits and 199,999 commas, 399,999 characters.
    for (int i = 0; i < 200000; ++i) numbers += i == 0 ? "0" : ",0";
    // The object and 59 arrays make 60 levels. Indented by two spaces a level, each number would
    // stand on its own line behind 120 spaces, about 123 bytes for what takes 2 here.
    const std::string large =
        "{\"later\":" + std::string(59, '[') + numbers + std::string(59, ']') + "}";
    folder.write(fileName, large);
    {
        AppSettings settings(folder.path());
        settings.setShakeToSnap(false);
        EXPECT_TRUE(console.lines().empty()) << console.lines().front();
    }
    const std::string written = *folder.read(fileName);
    // The indented form would be over the limit for reading, so the save has to give up the
    // indentation and write the compact form.
    EXPECT_LE(written.size(), TextFile::maximumSize);
    AppSettings later(folder.path());
    EXPECT_FALSE(later.shakeToSnap()) << "the compact file is read back";
    EXPECT_TRUE(console.lines().empty()) << console.lines().front();
    EXPECT_EQ(stored()["later"], nlohmann::ordered_json::parse(large)["later"]);

    // 1e5 is written 100000.0: a file just under the limit that no form of it keeps under.
    const std::size_t count = TextFile::maximumSize / 4 - 4;
    std::string grown = "{\"later\":[1e5";
    for (std::size_t i = 1; i < count; ++i) grown += ",1e5";
    grown += "]}";
    // The text must itself be small enough to be read, or the test would meet a refused load
    // instead of a refused save.
    ASSERT_LE(grown.size(), TextFile::maximumSize);
    TemporaryFolder own;
    own.write(fileName, grown);
    AppSettings settings(own.path());
    console.clear();
    settings.setShakeToSnap(false);
    // The setter changes the value in memory whether or not it can be saved.
    EXPECT_FALSE(settings.shakeToSnap()) << "in effect, only not kept";
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines().front().rfind(
                  "Error saving settings: " + (own.path() / fileName).string() + " would hold ", 0),
              0u)
        << console.lines().front();
    // The size is found too large before the file is touched, so the old text is still there in
    // full.
    EXPECT_EQ(*own.read(fileName), grown);
}

TEST_F(SettingsStorageTest, HeldSavesWriteOnceWhenReleasedAndOnlyIfSomethingChanged) {
    AppSettings settings(folder.path());
    settings.setSavesHeld(true);
    // Makes 21 changes, from 10000 to 30000; whole thousands are exact in a double, so the last
    // step is reached. None of them may write while saves are held.
    for (double value = 10000; value <= 30000; value += 1000) {
        settings.setShakeAccelerationThreshold(value);
    }
    EXPECT_FALSE(folder.exists(fileName));
    // Releasing the hold writes once, with the last value, and not once for each change.
    settings.setSavesHeld(false);
    EXPECT_EQ(stored()["shakeAccelerationThreshold"], 30000.0);

    // A hold with no change writes nothing: the file is left as it is.
    folder.write(fileName, R"({"shakeAccelerationThreshold":30000.0,"mark":1})");
    settings.setSavesHeld(true);
    settings.setSavesHeld(false);
    // The object never read this edited text. A save would have replaced it or added the other
    // fields, so `mark` and the count of two show that nothing was written.
    EXPECT_EQ(stored()["mark"], 1);
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(SettingsStorageTest, TheSharedSettingsLiveInTheConfigFolder) {
    // An absolute XDG_CONFIG_HOME is used as the base, with the application's ID as the folder's
    // name below it.
    EnvironmentVariable config("XDG_CONFIG_HOME", folder.root().string());
    EXPECT_EQ(UserData::configFolder(), folder.root() / ZELVARO_APP_ID);
    // The base directory standard has relative paths ignored, so this value counts as unset and
    // the folder falls back to .config under HOME. HOME is set as well, so the result doesn't
    // depend on who runs the test.
    EnvironmentVariable relative("XDG_CONFIG_HOME", "relative/config");
    EnvironmentVariable home("HOME", folder.root().string());
    EXPECT_EQ(UserData::configFolder(), folder.root() / ".config" / ZELVARO_APP_ID);
}

}  // namespace
}  // namespace zelvaro
