/*
 * Checks the login entry file on a real file system: where it lies, which text it holds, how a
 * file already there is turned into a status, and how failures are worded. The fixture points the
 * environment variables that decide the path at a temporary folder, so each test starts without an
 * entry. Some tests let the object write the file and read it back, others write a file by hand
 * and then ask for the status. Asking for the status is more than a read: for an installed program
 * it can rewrite an enabled entry that starts something else.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/qt/XdgAutostartEntry.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

// Points XDG_CONFIG_HOME (and HOME) at a fresh folder for one test and restores both.
class AutostartTest : public ::testing::Test {
  protected:
    // The config and home folders are only named here, not created, so registering has to make the
    // missing folders itself.
    void SetUp() override {
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        savedHome_ = qgetenv("HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder_.root() / "config").string()));
        qputenv("HOME", QByteArray::fromStdString((folder_.root() / "home").string()));
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        qputenv("HOME", savedHome_);
    }

    std::filesystem::path root() const { return folder_.root(); }
    // A file that cannot be opened gives an empty string instead of an error, so a missing entry
    // shows up as a failed text comparison.
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Makes the parent folders first, because opening a stream does not, and replaces whatever the
    // file held. The temporary stream closes at the end of its statement, so the text can be read
    // back by the next call.
    static void write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    TemporaryFolder folder_;
    QByteArray savedConfigHome_;
    QByteArray savedHome_;
    // Built before SetUp() changes the environment, so the tests depend on the path being worked
    // out at each call and not in the constructor.
    XdgAutostartEntry autostart_{"/usr/bin/zelvaro", "dev.zelvaro.Zelvaro"};
};

TEST_F(AutostartTest, RegisterWritesTheEntryAndUnregisterRemovesIt) {
    const auto entry = root() / "config" / "autostart" / "dev.zelvaro.Zelvaro.desktop";
    EXPECT_EQ(autostart_.entryPath(), entry);
    EXPECT_EQ(autostart_.status(), AutostartStatus::notRegistered);

    EXPECT_EQ(autostart_.registerItem(), std::nullopt);
    EXPECT_EQ(autostart_.status(), AutostartStatus::enabled);
    const std::string text = read(entry);
    // A search backwards from position 0 can match only at the very start, so the group header has
    // to be the first line.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    // The newlines on both sides make each search match a whole line; without the leading one,
    // TryExec= could pass for Exec=.
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=\"/usr/bin/zelvaro\" --at-login\n"), std::string::npos) << text;
    // Skipped by the session once the program is gone; shown with Zelvaro's icon.
    EXPECT_NE(text.find("\nTryExec=/usr/bin/zelvaro\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=dev.zelvaro.Zelvaro\n"), std::string::npos) << text;

    // Registering again leaves one entry that is still enabled.
    EXPECT_EQ(autostart_.registerItem(), std::nullopt);
    EXPECT_EQ(autostart_.status(), AutostartStatus::enabled);

    EXPECT_EQ(autostart_.unregisterItem(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(autostart_.status(), AutostartStatus::notRegistered);
    // Nothing left to remove is no failure.
    EXPECT_EQ(autostart_.unregisterItem(), std::nullopt);
}

// One object serves all the cases while the variable changes under it, so a path remembered from
// an earlier case would fail the next. HOME keeps the fixture's value throughout, which makes
// home/.config the fallback for an unset, empty or relative setting.
TEST_F(AutostartTest, ConfigFolderComesFromTheEnvironmentAtEachCall) {
    struct Case {
        const char* name;
        std::optional<std::string> configHome;  // none: unset
        std::filesystem::path expectedFolder;
    };
    const Case cases[] = {
        {"set", (root() / "elsewhere").string(), root() / "elsewhere"},
        {"unset", std::nullopt, root() / "home" / ".config"},
        {"empty", std::string(), root() / "home" / ".config"},
        {"relative is invalid", std::string("relative/config"), root() / "home" / ".config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.configHome) {
            qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(*c.configHome));
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
        const auto entry = c.expectedFolder / "autostart" / "dev.zelvaro.Zelvaro.desktop";
        EXPECT_EQ(autostart_.entryPath(), entry);
        EXPECT_EQ(autostart_.registerItem(), std::nullopt);
        EXPECT_TRUE(std::filesystem::exists(entry));
        EXPECT_EQ(autostart_.status(), AutostartStatus::enabled);
        // The last three cases share one path, so a file left behind here would already be present
        // when the next case registers.
        EXPECT_EQ(autostart_.unregisterItem(), std::nullopt);
        EXPECT_FALSE(std::filesystem::exists(entry));
    }
}

TEST_F(AutostartTest, AnEntrySwitchedOffCountsAsNotRegistered) {
    struct Case {
        const char* name;
        const char* text;
        AutostartStatus expected;
    };
    // Only keys inside the [Desktop Entry] group decide. Spaces around the equals sign do not
    // matter, and a Hidden line in a later group or behind a # has no effect. An entry without an
    // Exec line still counts as enabled, as the "hidden false" case shows.
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\nExec=zelvaro\n", AutostartStatus::enabled},
        {"hidden", "[Desktop Entry]\nExec=zelvaro\nHidden=true\n", AutostartStatus::notRegistered},
        {"hidden with spaces", "[Desktop Entry]\nHidden = true\n", AutostartStatus::notRegistered},
        {"hidden false", "[Desktop Entry]\nHidden=false\n", AutostartStatus::enabled},
        {"GNOME switch off", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n",
         AutostartStatus::notRegistered},
        {"hidden in another group",
         "[Desktop Entry]\nExec=zelvaro\n[Desktop Action x]\nHidden=true\n",
         AutostartStatus::enabled},
        {"commented out", "[Desktop Entry]\n# Hidden=true\n", AutostartStatus::enabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(autostart_.entryPath(), c.text);
        EXPECT_EQ(autostart_.status(), c.expected);
    }
    // Registering over a hidden entry enables it.
    write(autostart_.entryPath(), "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(autostart_.registerItem(), std::nullopt);
    EXPECT_EQ(autostart_.status(), AutostartStatus::enabled);
}

// Two layers of escaping are at work. For /opt/$HOME/zelvaro the quoting layer gives \$HOME and
// the string layer doubles that backslash to \\$HOME; a backslash in the path passes through both
// and grows from one to two to four. A tab or newline is written as \t or \n with a single
// backslash, because the string layer itself adds it. Spaces and apostrophes need nothing beyond
// the quotes.
TEST_F(AutostartTest, ExecQuotesThePathAsOneArgument) {
    struct Case {
        const char* program;
        // Written as raw strings, so each backslash seen in this column is a character of the
        // expected text, whereas \t and \n in the program column are real control characters.
        const char* exec;
    };
    // Inside the quotes " ` $ \ take a backslash; the string-value rules then double every
    // backslash; a percent sign is doubled so that it is no field code.
    const Case cases[] = {
        {"/usr/bin/zelvaro", R"("/usr/bin/zelvaro")"},
        {"/opt/My Apps/zelvaro", R"("/opt/My Apps/zelvaro")"},
        {R"(/opt/say "hi"/zelvaro)", R"("/opt/say \\"hi\\"/zelvaro")"},
        {"/opt/$HOME/zelvaro", R"("/opt/\\$HOME/zelvaro")"},
        {"/opt/`id`/zelvaro", R"("/opt/\\`id\\`/zelvaro")"},
        {R"(/opt/back\slash/zelvaro)", R"("/opt/back\\\\slash/zelvaro")"},
        {"/opt/100%/zelvaro", R"("/opt/100%%/zelvaro")"},
        {"/opt/it's/zelvaro", R"("/opt/it's/zelvaro")"},
        {"/opt/tab\there/zelvaro", R"("/opt/tab\there/zelvaro")"},
        {"/opt/new\nline/zelvaro", R"("/opt/new\nline/zelvaro")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(XdgAutostartEntry::execValue(c.program), c.exec);
        // The helper's result must also reach the full entry unchanged, with the login option
        // after the closing quote; inside the quotes it would be part of the program's path.
        XdgAutostartEntry items(c.program, "dev.zelvaro.Zelvaro");
        const std::string text = items.entryText();
        EXPECT_NE(text.find(std::string("\nExec=") + c.exec + " --at-login\n"), std::string::npos)
            << text;
    }
}

TEST_F(AutostartTest, FailuresAreDescribed) {
    // A file where the autostart folder should be: neither register nor unregister can work.
    write(root() / "config" / "autostart", "not a folder");
    const std::optional<std::string> registerError = autostart_.registerItem();
    ASSERT_TRUE(registerError.has_value());
    // The message has to contain the path that stood in the way; its other wording is left open.
    EXPECT_NE(registerError->find((root() / "config" / "autostart").string()), std::string::npos)
        << *registerError;
    EXPECT_EQ(autostart_.status(), AutostartStatus::notRegistered);

    // The blocking file has to go first, since no folder can be created beneath a regular file.
    std::filesystem::remove(root() / "config" / "autostart");
    // A folder in place of the entry is no entry, and one that is not empty cannot be removed.
    std::filesystem::create_directories(autostart_.entryPath() / "child");
    EXPECT_EQ(autostart_.status(), AutostartStatus::notRegistered);
    const std::optional<std::string> unregisterError = autostart_.unregisterItem();
    ASSERT_TRUE(unregisterError.has_value());
    EXPECT_NE(unregisterError->find(autostart_.entryPath().string()), std::string::npos)
        << *unregisterError;
}

TEST_F(AutostartTest, AnEntryForAnotherProgramIsTakenOverByAnInstalledOne) {
    // A build folder is one that holds CMakeCache.txt; the installed program's is not one.
    const auto buildProgram = root() / "src" / "build" / "zelvaro";
    const auto installedProgram = root() / "prefix" / "bin" / "zelvaro";
    // Neither program file is created, only the folders around them, so the answers below rest on
    // the marker file and not on the program being there.
    write(buildProgram.parent_path() / "CMakeCache.txt", "# CMake\n");
    std::filesystem::create_directories(installedProgram.parent_path());
    EXPECT_TRUE(XdgAutostartEntry::runsFromBuildFolder(buildProgram));
    EXPECT_FALSE(XdgAutostartEntry::runsFromBuildFolder(installedProgram));

    struct Case {
        const char* name;
        std::filesystem::path running;
        std::filesystem::path inEntry;
        bool hidden;
        bool rewritten;
    };
    // A rewrite needs three things at once: the running program is outside a build folder, the
    // entry is not hidden, and it starts something other than the running program. Each of the
    // last three cases breaks exactly one of them.
    const Case cases[] = {
        {"installed over a build folder's", installedProgram, buildProgram, false, true},
        {"installed over an older install elsewhere", installedProgram, "/opt/old/zelvaro", false,
         true},
        {"a build never takes over the installed one's", buildProgram, installedProgram, false,
         false},
        {"a hidden entry stays as it is", installedProgram, buildProgram, true, false},
        {"an entry already starting this program is left alone", installedProgram, installedProgram,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comment line shows whether the file was written again.
        const std::string before = "[Desktop Entry]\n# written by hand\nType=Application\nExec=" +
                                   XdgAutostartEntry::execLine(c.inEntry.string()) + "\n" +
                                   (c.hidden ? "Hidden=true\n" : "");
        // Each case has its own object for the running program, but all share one application id
        // and so one file, which the next write replaces.
        XdgAutostartEntry autostart(c.running.string(), "dev.zelvaro.Zelvaro");
        write(autostart.entryPath(), before);
        // This call is what may rewrite the file, so the text is read only afterwards. The status
        // itself depends on the hidden flag alone, whether or not a takeover happened.
        EXPECT_EQ(autostart.status(),
                  c.hidden ? AutostartStatus::notRegistered : AutostartStatus::enabled);
        const std::string after = read(autostart.entryPath());
        if (c.rewritten) {
            EXPECT_EQ(after, autostart.entryText());
            // Both cases that expect a rewrite run the installed program, so its path is the one
            // to look for.
            EXPECT_NE(after.find("\nExec=\"" + installedProgram.string() + "\" --at-login\n"),
                      std::string::npos)
                << after;
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// execValue() gives just the quoted path, so this entry names the right program but lacks
// --at-login. That difference alone must cause a rewrite, which means that comparing program paths
// would not be enough.
TEST_F(AutostartTest, AnInstalledProgramsEntryFromBeforeTheLoginOptionIsWrittenAgain) {
    const auto installedProgram = root() / "prefix" / "bin" / "zelvaro";
    std::filesystem::create_directories(installedProgram.parent_path());
    XdgAutostartEntry autostart(installedProgram.string(), "dev.zelvaro.Zelvaro");
    write(autostart.entryPath(), "[Desktop Entry]\nType=Application\nExec=" +
                                     XdgAutostartEntry::execValue(installedProgram.string()) +
                                     "\n");
    EXPECT_EQ(autostart.status(), AutostartStatus::enabled);
    EXPECT_EQ(read(autostart.entryPath()), autostart.entryText());
}

// With no id to build on, the file name falls back to a fixed one instead of becoming a bare
// ".desktop".
TEST_F(AutostartTest, AnEmptyApplicationIdNamesTheEntryZelvaro) {
    XdgAutostartEntry items("/usr/bin/zelvaro", "");
    EXPECT_EQ(items.entryPath().filename(), "Zelvaro.desktop");
}

}  // namespace
}  // namespace zelvaro
