/*
 * Runs UserLayouts on a data file that is a symbolic link into a second folder, and checks that
 * reading, saving, setting a broken file aside and clearing leftovers act on the link's target
 * while the link stays a link. Each test arranges target, link and leftovers first and constructs
 * the store afterwards, because the constructor already loads the file and clears up. Results are
 * then read back from disk by the fixture's helpers, or from the captured console lines.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/LayoutOverlay.h"
#include "model/UserLayouts.h"
#include "support/ConsoleCapture.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;

const std::string fileName = "UserLayouts.json";
const std::string oneLayout =
    R"({"Kept":[{"widthPercentage":0.5,"heightPercentage":1.0,"xPercentage":0.0,"yPercentage":0.0}]})";

// The data file as a dotfile manager leaves it: a link into a folder of its own.
class LinkedDataFileTest : public ::testing::Test {
  protected:
    LinkedDataFileTest() {
        // Puts the data folder beside dotfiles under one root, so the relative link
        // "../dotfiles/..." resolves from it.
        folder.useMissingSubfolder("data");
        fs::create_directories(folder.path());
        fs::create_directories(dotfiles);
    }
    fs::path link() const { return folder.path() / fileName; }
    // Reads the target by its own path, so a save that replaced the link with a plain file would
    // not go unnoticed.
    std::string target() const { return read(dotfiles / "zelvaro-layouts.json"); }
    // A file that cannot be opened gives an empty string, so a missing target fails the text
    // checks instead of throwing.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const fs::path& path, const std::string& text) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // store is constructed.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::vector<std::string> namesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified; sorting makes whole lists comparable and puts a plain
        // name before the same name with a suffix.
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder folder;
    // Must stay below folder: members are initialized in declaration order and this one uses it.
    fs::path dotfiles = folder.root() / "dotfiles";
    ConsoleCapture console;
};

TEST_F(LinkedDataFileTest, ASaveWritesThroughTheLinkAndKeepsIt) {
    write(dotfiles / "zelvaro-layouts.json", oneLayout);
    struct Case {
        const char* label;
        fs::path linkTarget;
    };
    // A relative target is resolved from the folder holding the link, not from the working
    // directory.
    const Case cases[] = {
        {"absolute", dotfiles / "zelvaro-layouts.json"},
        {"relative", fs::path("..") / "dotfiles" / "zelvaro-layouts.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the link and not its target, and does nothing in the first round. The second
        // round therefore loads what the first one saved.
        fs::remove(link());
        fs::create_symlink(c.linkTarget, link());
        UserLayouts store(folder.path(), NullLayoutOverlay::factory());
        ASSERT_EQ(store.layouts().count("Kept"), 1u);

        ASSERT_TRUE(store.createLayout(std::string("New ") + c.label));
        ASSERT_TRUE(fs::is_symlink(link()));
        // The link text must be unchanged, so a relative link may not come back as an absolute
        // one.
        EXPECT_EQ(fs::read_symlink(link()), c.linkTarget);
        EXPECT_NE(target().find(std::string("\"New ") + c.label + "\""), std::string::npos);
        // No temporary left in either folder.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{fileName});
        EXPECT_EQ(namesIn(dotfiles), std::vector<std::string>{"zelvaro-layouts.json"});
    }
}

// A link whose target is gone yet (a dotfile repository not checked out at the first
// start) gets its target made.
TEST_F(LinkedDataFileTest, ADanglingLinkGetsItsTargetMade) {
    // Creating a link does not need its target; here the dotfiles folder exists and just the file
    // is missing.
    fs::create_symlink(dotfiles / "zelvaro-layouts.json", link());
    UserLayouts store(folder.path(), NullLayoutOverlay::factory());
    EXPECT_EQ(console.countStartingWith("File doesn't exist, creating it with default data"), 1);
    ASSERT_TRUE(fs::is_symlink(link()));
    EXPECT_NE(target().find("\"Default\""), std::string::npos);
}

// An unparsable target is moved aside beside itself, and the link then points at the
// newly written target.
TEST_F(LinkedDataFileTest, AnUnreadableTargetIsMovedAsideInItsOwnFolder) {
    write(dotfiles / "zelvaro-layouts.json", "{ broken");
    fs::create_symlink(dotfiles / "zelvaro-layouts.json", link());
    UserLayouts store(folder.path(), NullLayoutOverlay::factory());
    ASSERT_TRUE(store.createLayout("Fresh"));

    ASSERT_TRUE(fs::is_symlink(link()));
    EXPECT_NE(target().find("\"Fresh\""), std::string::npos);
    const auto names = namesIn(dotfiles);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "zelvaro-layouts.json");
    EXPECT_EQ(names[1].rfind("zelvaro-layouts.json.unreadable-", 0), 0u);
    EXPECT_EQ(read(dotfiles / names[1]), "{ broken");
    EXPECT_EQ(
        console.countStartingWith("Kept unreadable file as " + (dotfiles / names[1]).string()), 1);
}

// Gives the number of a process that has ended. The child leaves by _exit so that it runs none of
// the test program's exit handlers, and waitpid reaps it, since an unreaped child would still
// count as existing.
pid_t deadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A save killed half-way leaves its temporary file; the next start removes it, beside the
// link and beside the target, but not one that a running save may still be writing.
TEST_F(LinkedDataFileTest, TemporariesOfKilledSavesAreRemovedAtStart) {
    write(dotfiles / "zelvaro-layouts.json", oneLayout);
    fs::create_symlink(dotfiles / "zelvaro-layouts.json", link());
    const std::string dead = std::to_string(deadProcess());
    // The parent process stands in for another program in the middle of a save.
    const std::string running = std::to_string(::getppid());
    write(folder.path() / (".UserLayouts.json.tmp-" + dead + "-0"), "{\"half");
    write(dotfiles / (".zelvaro-layouts.json.tmp-" + dead + "-3"), "{\"half");
    // Bears this process's own number and must go although that process is running: an earlier
    // process may have had the same number.
    write(dotfiles / (".zelvaro-layouts.json.tmp-" + std::to_string(::getpid()) + "-1"), "{");
    write(dotfiles / (".zelvaro-layouts.json.tmp-" + running + "-0"), "{\"being written");
    // No process number follows "tmp-", so this is not a save's temporary and has to stay.
    write(dotfiles / ".zelvaro-layouts.json.tmp-notes", "someone else's");

    UserLayouts store(folder.path(), NullLayoutOverlay::factory());
    EXPECT_EQ(store.layouts().count("Kept"), 1u);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{fileName});
    EXPECT_EQ(namesIn(dotfiles), (std::vector<std::string>{
                                     ".zelvaro-layouts.json.tmp-" + running + "-0",
                                     ".zelvaro-layouts.json.tmp-notes", "zelvaro-layouts.json"}));
}

}  // namespace
}  // namespace zelvaro
