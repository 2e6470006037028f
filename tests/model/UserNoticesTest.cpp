// What the user is told, beyond the printed lines, when a data or settings file cannot be
// read or saved: started at login, nobody reads Zelvaro's output.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/AppSettings.h"
#include "model/UserLayouts.h"
#include "support/ConsoleCapture.h"
#include "support/NoticeCapture.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class UserNoticesTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    ConsoleCapture console;
    NoticeCapture notices;
};

// A bad file at start is told once, naming the file and that the defaults are used; the
// save that replaces it tells where the old text was kept.
TEST_F(UserNoticesTest, AnUnreadableFileIsToldAtLoadAndWhereItWasKeptAtTheSave) {
    struct Case {
        std::string fileName;
        // Loads the file and then changes something, which saves it.
        std::function<void(const std::filesystem::path&)> loadAndChange;
    };
    const Case cases[] = {
        {"UserLayouts.json",
         [](const std::filesystem::path& folder) {
             UserLayouts store(folder, {});
             store.createLayout("Fresh");
         }},
        {"Settings.json",
         [](const std::filesystem::path& folder) {
             AppSettings settings(folder);
             settings.setShakeToSnap(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        notices.clear();
        folder.write(c.fileName, "{\"cut short");
        const std::string path = (folder.path() / c.fileName).string();

        c.loadAndChange(folder.path());

        ASSERT_EQ(notices.notices().size(), 2u);
        EXPECT_EQ(notices.notices()[0].summary, "Zelvaro cannot read " + c.fileName);
        EXPECT_TRUE(contains(notices.notices()[0].body, path + " could not be read"))
            << notices.notices()[0].body;
        EXPECT_TRUE(contains(notices.notices()[0].body, "uses its defaults"))
            << notices.notices()[0].body;
        const auto copies = folder.filesStartingWith(c.fileName + ".unreadable-");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(notices.notices()[1].summary, "Zelvaro kept an unreadable " + c.fileName);
        EXPECT_TRUE(
            contains(notices.notices()[1].body, "kept as " + (folder.path() / copies[0]).string()))
            << notices.notices()[1].body;
        std::filesystem::remove(folder.path() / copies[0]);
    }
}

TEST_F(UserNoticesTest, AFailedSaveIsToldWithTheFileAndThatItKeptItsText) {
    UserLayouts store(folder.path(), {});
    ASSERT_TRUE(notices.notices().empty()) << "a good start tells nothing";
    // Something that cannot be replaced by a file now stands where the file was.
    std::filesystem::remove(folder.path() / "UserLayouts.json");
    std::filesystem::create_directory(folder.path() / "UserLayouts.json");

    store.createLayout("Coding");

    ASSERT_EQ(notices.notices().size(), 1u);
    EXPECT_EQ(notices.notices()[0].summary, "Zelvaro cannot save UserLayouts.json");
    EXPECT_TRUE(contains(notices.notices()[0].body, (folder.path() / "UserLayouts.json").string()))
        << notices.notices()[0].body;
    EXPECT_TRUE(contains(notices.notices()[0].body, "The file keeps what it had"))
        << notices.notices()[0].body;
}

}  // namespace
}  // namespace zelvaro
