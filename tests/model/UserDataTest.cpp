/*
 * Checks where user data is stored and how its files come through permissions, failed writes and
 * unreadable contents. The first two tests run static functions over tables of cases; the others
 * drive UserLayouts and AppSettings in a temporary folder and then look at the disk. Loading and
 * saving are tested as a pair: a text that a load could not read must be found under another name
 * once a later save has replaced it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EnvironmentVariable.h"
#include "model/AppSettings.h"
#include "model/TextFile.h"
#include "model/UserData.h"
#include "model/UserLayouts.h"
#include "support/ConsoleCapture.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

TEST(UserDataFolderTest, FollowsXdgDataHome) {
    const std::string id = ZELVARO_APP_ID;
    ASSERT_FALSE(id.empty());
    // HOME is fixed so that the fallback folder does not depend on who runs the test.
    EnvironmentVariable home("HOME", "/home/someone");
    struct Case {
        std::optional<std::string> xdgDataHome;
        std::filesystem::path expected;
    };
    // Unset, empty and relative values all lead to .local/share under HOME; only an absolute path
    // is taken.
    const Case cases[] = {
        {"/data/xdg", std::filesystem::path("/data/xdg") / id},
        {std::nullopt, std::filesystem::path("/home/someone/.local/share") / id},
        {"", std::filesystem::path("/home/someone/.local/share") / id},
        // Relative paths are invalid in XDG_DATA_HOME and ignored.
        {"relative/share", std::filesystem::path("/home/someone/.local/share") / id},
    };
    for (const Case& c : cases) {
        EnvironmentVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(UserData::defaultFolder(), c.expected) << c.xdgDataHome.value_or("<unset>");
    }
}

TEST(TextFileTest, RecognisesWellFormedUtf8Only) {
    struct Case {
        std::string text;
        std::optional<std::size_t> firstBad;
    };
    // The offset is that of the byte where the bad sequence starts, not where it breaks off: the
    // text cut short gives 2, its \xE6, and not 4, its end. \xF4\x8F and \xF4\x90 stand on either
    // side of the upper limit, U+10FFFF and U+110000.
    const Case cases[] = {
        {"plain ascii", std::nullopt},
        {"Ünïcødé 日本語 🪟", std::nullopt},
        {"\xF4\x8F\xBF\xBF", std::nullopt},  // U+10FFFF
        {"ab\xE9", 2},                       // Latin-1
        {"\xC0\xAF", 0},                     // overlong '/'
        {"\xE0\x80\xAF", 0},                 // overlong
        {"\xED\xA0\x80", 0},                 // surrogate
        {"\xF4\x90\x80\x80", 0},             // above U+10FFFF
        {"ok\xE6\x97", 2},                   // cut short
        {"\x80", 0},                         // lone continuation
        {"\xF8\x88\x80\x80\x80", 0},         // five-byte form
    };
    for (const Case& c : cases) EXPECT_EQ(TextFile::firstInvalidUtf8(c.text), c.firstBad) << c.text;
}

class UserDataFileTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    ConsoleCapture console;
};

// A path that cannot be examined gives 0, which matches none of the modes expected below. The mask
// drops the file type bits, so a regular file's 0100600 becomes 0600.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

TEST_F(UserDataFileTest, WhatZelvaroMakesIsTheUsersAloneAndWhatWasThereKeepsItsMode) {
    // The usual umask would leave new folders 0755 and files 0644, readable by anyone.
    const mode_t umask = ::umask(022);
    const std::filesystem::path data = folder.path() / "share" / "zelvaro";
    const std::filesystem::path config = folder.path() / "config" / "zelvaro";
    {
        UserLayouts store(data, {});
        AppSettings settings(config);
        settings.setShakeToSnap(false);
    }
    // The parents count too: neither level of the two paths existed before, so both were made on
    // the way.
    for (const std::filesystem::path& made :
         {folder.path() / "share", data, folder.path() / "config", config}) {
        // EXPECT and not ASSERT in this test: an early return would skip the last line and leave
        // the changed umask in force for later tests.
        EXPECT_EQ(modeOf(made), 0700u) << made;
    }
    EXPECT_EQ(modeOf(data / "UserLayouts.json"), 0600u);
    EXPECT_EQ(modeOf(config / "Settings.json"), 0600u);

    // Chosen by the user: kept through a replace.
    ::chmod(data.c_str(), 0750);
    ::chmod((data / "UserLayouts.json").c_str(), 0640);
    {
        // This store finds its folder and file in place. 0750 and 0640 differ from the modes of
        // new ones, so a save that gave the file a fresh mode would show.
        UserLayouts store(data, {});
        store.createLayout("Coding");
    }
    EXPECT_EQ(modeOf(data), 0750u);
    EXPECT_EQ(modeOf(data / "UserLayouts.json"), 0640u);
    ::umask(umask);
}

TEST_F(UserDataFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    UserLayouts store(folder.path(), {});
    // Something that cannot be replaced by a file now stands where the file was.
    std::filesystem::remove(folder.path() / "UserLayouts.json");
    // A file cannot be renamed over a directory, and the entry inside keeps this one from being
    // removed as empty.
    std::filesystem::create_directory(folder.path() / "UserLayouts.json");
    folder.write("UserLayouts.json/keep", "kept");
    console.clear();

    store.createLayout("Coding");

    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.countStartingWith("Error saving user data: "), 1);
    EXPECT_EQ(folder.read("UserLayouts.json/keep"), "kept");
    // An empty prefix matches every name, so a leftover temporary file would appear here.
    EXPECT_EQ(folder.filesStartingWith(""), std::vector<std::string>{"UserLayouts.json"});
}

TEST_F(UserDataFileTest, EachUnreadableVersionIsKeptUnderItsOwnName) {
    folder.write("UserLayouts.json", "first bad");
    // Each round has the same steps: a bad text, a load that fails on it (the first in this
    // constructor) and a createLayout whose save would overwrite it.
    UserLayouts store(folder.path(), {});
    store.createLayout("A");
    folder.write("UserLayouts.json", "second bad");
    store.load();
    store.createLayout("B");
    folder.write("UserLayouts.json", "third bad");
    store.load();
    store.createLayout("C");

    const auto copies = folder.filesStartingWith("UserLayouts.json.unreadable-");
    ASSERT_EQ(copies.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& copy : copies) contents.push_back(folder.read(copy).value_or(""));
    // Sorted because the copies are compared by content, whatever order their names have.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad", "second bad", "third bad"}));
    EXPECT_EQ(console.countStartingWith("Kept unreadable file as "), 3);
    // The store kept what it held through the failed loads.
    EXPECT_EQ(store.layouts().size(), 3u);
}

// A later load that cannot read the file must not clear the mark left by the parse of
// the text still held from before: the file on disk is what a save would destroy.
TEST_F(UserDataFileTest, AFileThatBecameUnreadableIsKeptToo) {
    UserLayouts store(folder.path(), {});
    folder.write("UserLayouts.json", "{\"Caf\xE9\":[]}");
    store.load();
    EXPECT_EQ(console.countStartingWith("Error loading user data: "), 1);
    store.createLayout("After");
    ASSERT_EQ(folder.filesStartingWith("UserLayouts.json.unreadable-").size(), 1u);
}

}  // namespace
}  // namespace zelvaro
