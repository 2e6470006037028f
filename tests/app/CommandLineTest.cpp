/*
 * Feeds argument lists to parseCommandLine and compares the action, layout name, snap target and
 * start of the text in the request that comes back. A parameterised table covers accepted and
 * rejected forms, and an error must also fit on one line. Separate tests read the help text for
 * the options it names or leaves out and for its line width, and check the flag for a start at
 * login.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvaro {
namespace {

using Action = CommandLineRequest::Action;

// One row of the table: the arguments without a program name, then the request they must give.
struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string layoutName;
    std::string snapTarget;
    std::string textStart;  // the start of the error or help line, where it matters
};

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, ReadsTheRequest) {
    const Case& c = GetParam();
    const CommandLineRequest request = parseCommandLine(c.arguments);
    EXPECT_EQ(request.action, c.action);
    EXPECT_EQ(request.layoutName, c.layoutName);
    EXPECT_EQ(request.snapTarget, c.snapTarget);
    // rfind from position 0 can only match at the very start, so this is a prefix test. An empty
    // textStart matches whatever text comes back.
    EXPECT_EQ(request.text.rfind(c.textStart, 0), 0u) << request.text;
    if (c.action == Action::Fail) {
        EXPECT_EQ(request.text.find('\n'), std::string::npos) << "an error is one line";
    }
}

// A value may follow its option as a separate argument or after an equals sign. The word after
// --snap is taken as its value even when it starts with a dash: "-1" must give the section number
// message, not the one for an unknown option. "+2" and " 1" must not pass as numbers either.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineCases,
    ::testing::Values(
        Case{{}, Action::Run, "", "", ""},
        // Qt's own options reach QApplication; session managers restart with -session.
        Case{{"-session", "abc123", "-display", ":3", "--platform", "xcb", "-reverse"},
             Action::Run,
             "",
             "",
             ""},
        Case{{"--help"}, Action::ShowHelp, "", "", "Usage: zelvaro [options]"},
        Case{{"-h"}, Action::ShowHelp, "", "", "Usage: zelvaro [options]"},
        Case{{"--version"}, Action::ShowVersion, "", "", "Zelvaro "},
        Case{{"--list-layouts"}, Action::ListLayouts, "", "", ""},
        Case{{"--layout", "Two Columns"}, Action::SelectLayout, "Two Columns", "", ""},
        Case{{"--layout=Grid"}, Action::SelectLayout, "Grid", "", ""},
        Case{{"--snap", "2"}, Action::Snap, "", "2", ""},
        Case{{"--snap", "next"}, Action::Snap, "", "next", ""},
        Case{{"--snap=previous"}, Action::Snap, "", "previous", ""},
        Case{{"--panel"}, Action::OpenPanel, "", "", ""},
        Case{{"--quit"}, Action::Quit, "", "", ""},
        Case{{"--frobnicate"}, Action::Fail, "", "", "Unknown option 'frobnicate'."},
        Case{{"stray"}, Action::Fail, "", "", "Unexpected argument 'stray'."},
        Case{{"--layout"}, Action::Fail, "", "", "Missing value after '--layout'."},
        Case{{"--snap", "0"}, Action::Fail, "", "", "--snap takes a section number"},
        Case{{"--snap", "-1"}, Action::Fail, "", "", "--snap takes a section number"},
        Case{{"--snap", "+2"}, Action::Fail, "", "", "--snap takes a section number"},
        Case{{"--snap", "two"}, Action::Fail, "", "", "--snap takes a section number"},
        Case{{"--snap", " 1"}, Action::Fail, "", "", "--snap takes a section number"},
        Case{{"--snap", "1 "}, Action::Fail, "", "", "--snap takes a section number"},
        Case{{"--snap", ""}, Action::Fail, "", "", "--snap takes a section number"},
        Case{{"--snap", "1", "--quit"}, Action::Fail, "", "", "Give only one of"}));

TEST(CommandLineHelp, NamesEveryOperationAndHidesQtOptions) {
    const std::string help = commandLineHelp();
    for (const char* option :
         {"--help", "--version", "--list-layouts", "--layout", "--snap", "--panel", "--quit"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.find("-session"), std::string::npos);
    EXPECT_EQ(help.find("-display"), std::string::npos);
    // The parser accepts --at-login, but the help keeps quiet about it.
    EXPECT_EQ(help.find("at-login"), std::string::npos);
}

// The action can't tell the two starts apart, since --at-login also gives Run; the flag has to.
TEST(CommandLineAtLogin, MarksAStartByTheSessionAndNothingElse) {
    const CommandLineRequest atLogin = parseCommandLine({"--at-login"});
    EXPECT_EQ(atLogin.action, CommandLineRequest::Action::Run);
    EXPECT_TRUE(atLogin.atLogin);
    EXPECT_FALSE(parseCommandLine({}).atLogin);
}

TEST(CommandLineHelp, FitsATerminalOfEightyColumns) {
    const std::string help = commandLineHelp();
    std::size_t start = 0;
    while (start < help.size()) {
        std::size_t end = help.find('\n', start);
        // The last line may lack a newline; end then becomes the size, and start = size + 1 ends
        // the loop.
        if (end == std::string::npos) end = help.size();
        // The newline itself is not counted, so 80 characters pass and 81 fail.
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
    // Wrapped, not cut: with the line ends read as spaces, the description is whole.
    std::string joined = help;
    for (char& c : joined) {
        if (c == '\n') c = ' ';
    }
    EXPECT_NE(joined.find("Started again without options, Zelvaro opens the running one's "
                          "control panel."),
              std::string::npos)
        << help;
}

}  // namespace
}  // namespace zelvaro
