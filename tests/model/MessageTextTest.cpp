#include "model/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvaro {
namespace {

TEST(MessageTextTest, EscapesWhatCouldBreakTheLineOrSteerATerminalAndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"Plain title", "Plain title"},
        {"Ünïcødé 日本語 🪟", "Ünïcødé 日本語 🪟"},
        {"no\xc2\xa0"
         "break",
         "no\xc2\xa0"
         "break"},  // U+00A0, just past the C1 controls
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"\x7f", "\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\u009b31m"},           // CSI as one character
        {"\xc2\x85", "\\u0085"},  // NEL, a line break to some terminals
        {"caf\xe9", "caf\\xe9"},  // Latin-1, not UTF-8
        {"\x9b"
         "31m",
         "\\x9b31m"},
        {"cut\xe6\x97", "cut\\xe6\\x97"},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageText::oneLine(c.text), c.line) << c.line;
}

}  // namespace
}  // namespace zelvaro
