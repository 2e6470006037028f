// RememberedSections.json: read at the first use, written whole at each drop, bounded, and a
// bad file refused with one line and kept aside.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/RememberedSections.h"
#include "support/ConsoleCapture.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

const std::string fileName = "RememberedSections.json";

// The framework builds a new fixture for every test, so the folder and the captured console lines
// belong to one test alone.
class RememberedSectionsTest : public testing::Test {
  protected:
    ConsoleCapture console;
    TemporaryFolder folder;
};

// The inner scope ends the first object before the second opens the folder, so what `later` gives
// has come through the file. XTerm is recorded twice: its second record replaces the first and
// moves ahead of Gedit, which leaves two entries, newest first.
TEST_F(RememberedSectionsTest, RecordsSurviveARestartTheLatestPerApplicationFirst) {
    {
        RememberedSections sections(folder.path());
        EXPECT_FALSE(folder.exists(fileName)) << "not made before it is used";
        sections.record({"XTerm", "Columns", "edid:0011", 1, 2});
        sections.record({"Gedit", "Columns", "", 0, 1});
        sections.record({"XTerm", "Rows", "edid:0011", 1, 3});
    }
    RememberedSections later(folder.path());
    EXPECT_EQ(later.entries(), (std::vector<RememberedSection>{
                                   {"XTerm", "Rows", "edid:0011", 1, 3},
                                   {"Gedit", "Columns", "", 0, 1},
                               }));
    EXPECT_EQ(later.find("Gedit"), (RememberedSection{"Gedit", "Columns", "", 0, 1}));
    EXPECT_EQ(later.find("Firefox"), std::nullopt);
}

TEST_F(RememberedSectionsTest, TheOldestApplicationGoesPastTheBound) {
    RememberedSections sections(folder.path());
    // The loop includes the bound itself, so one application more than fits is recorded, and the
    // last record pushes out App0, the oldest.
    for (std::size_t i = 0; i <= RememberedSections::maximumEntries; ++i) {
        sections.record({"App" + std::to_string(i), "Columns", "", 0, 1});
    }
    EXPECT_EQ(sections.entries().size(), RememberedSections::maximumEntries);
    EXPECT_EQ(sections.find("App0"), std::nullopt);
    // Opened again, the list has the same length and starts with the newest application, so the
    // file holds the trimmed list too.
    RememberedSections later(folder.path());
    EXPECT_EQ(later.entries().size(), RememberedSections::maximumEntries);
    EXPECT_EQ(later.entries().front().application,
              "App" + std::to_string(RememberedSections::maximumEntries));
}

TEST_F(RememberedSectionsTest, ABadFileGivesNothingOneLineAndIsKeptAsideAtTheFirstSave) {
    struct BadText {
        std::string label;
        std::string text;
    };
    const std::vector<BadText> cases = {
        {"object", R"({"XTerm":2})"},
        {"entry not an object", R"(["XTerm"])"},
        {"no section", R"([{"application":"XTerm","layout":"L","monitor":"","screen":0}])"},
        {"section zero",
         R"([{"application":"XTerm","layout":"L","monitor":"","screen":0,"section":0}])"},
        {"negative screen",
         R"([{"application":"XTerm","layout":"L","monitor":"","screen":-1,"section":1}])"},
        {"number for a name",
         R"([{"application":7,"layout":"L","monitor":"","screen":0,"section":1}])"},
        {"not JSON", "[{"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case has a folder and a capture of its own, apart from the fixture's: the counts of
        // lines and of files kept aside must start from nothing.
        TemporaryFolder own;
        ConsoleCapture lines;
        own.write(fileName, c.text);
        RememberedSections sections(own.path());
        // This is the first use, so the file is read and refused here. The line count is asserted
        // next because front() of an empty list is undefined.
        EXPECT_TRUE(sections.entries().empty());
        ASSERT_EQ(lines.lines().size(), 1u);
        // With position 0, rfind can match only at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(lines.lines().front().rfind("Error loading RememberedSections: ", 0), 0u)
            << lines.lines().front();
        EXPECT_EQ(*own.read(fileName), c.text);

        // The first record after a refused read puts the old text aside under another name and
        // writes a good file in its place, which the reopened object then reads.
        sections.record({"XTerm", "L", "", 0, 1});
        const auto aside = own.filesStartingWith(fileName + ".unreadable-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(*own.read(aside.front()), c.text);
        RememberedSections later(own.path());
        EXPECT_EQ(later.find("XTerm"), (RememberedSection{"XTerm", "L", "", 0, 1}));
    }
}

// Two entries for one application don't make the file bad: the first stays, in keeping with the
// newest-first order, and layout B goes without a console line.
TEST_F(RememberedSectionsTest, AFileEditedByHandKeepsTheFirstOfAnApplication) {
    folder.write(fileName,
                 R"([{"application":"XTerm","layout":"A","monitor":"","screen":0,"section":1},)"
                 R"({"application":"XTerm","layout":"B","monitor":"","screen":0,"section":2}])");
    RememberedSections sections(folder.path());
    EXPECT_EQ(sections.entries(), (std::vector<RememberedSection>{{"XTerm", "A", "", 0, 1}}));
    EXPECT_TRUE(console.lines().empty());
}

}  // namespace
}  // namespace zelvaro
