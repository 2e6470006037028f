#include "model/JsonText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvaro {
namespace {

// Below and above the size at which an object starts indexing its keys.
std::string objectOf(int members, const std::string& repeated) {
    std::string text = "{";
    for (int i = 0; i < members; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + repeated + "}";
}

TEST(JsonTextTest, AnOrderedDocumentIsWhatNlohmannsOwnParseGives) {
    const std::vector<std::string> texts = {
        "{}",
        "[]",
        "null",
        R"({"b":1,"a":{"d":[1,2,{"x":null}],"c":"text"},"e":[true,false,1.5,-3,18446744073709551615]})",
        // A repeated key keeps its first place and takes its last value, at any size.
        R"({"a":1,"b":2,"a":3})",
        objectOf(5, R"("k2":"again","new":1,"k2":[1])"),
        objectOf(40, R"("k2":"again","new":1,"k30":{"deep":[]},"new":2)"),
        R"([{"a":1,"a":{"b":1,"b":2}},{"a":2}])",
        objectOf(20, R"("k1":"twice","k19":[],"k1":{"thrice":true})"),
        R"("just text")",
    };
    for (const std::string& text : texts) {
        const nlohmann::ordered_json ours = JsonText::parseOrdered(text);
        const nlohmann::ordered_json theirs = nlohmann::ordered_json::parse(text);
        // The dump shows the order of members, which == does not compare.
        EXPECT_EQ(ours.dump(), theirs.dump()) << text;
    }
}

TEST(JsonTextTest, BadTextAndDeepNestingAreRefusedWithAJsonException) {
    struct Case {
        std::string text;
        std::string message;  // what the exception says, in part
    };
    const Case cases[] = {
        {"{\"a\":", "unexpected end of input"},
        {"{} {}", "expected end of input"},
        {"[1,]", "syntax error"},
        {std::string(65, '[') + std::string(65, ']'), "at byte 65: nested deeper than 64 levels"},
        {std::string(100000, '{'), "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        for (bool ordered : {true, false}) {
            try {
                if (ordered) {
                    JsonText::parseOrdered(c.text);
                } else {
                    JsonText::parse(c.text);
                }
                ADD_FAILURE() << "accepted";
            } catch (const nlohmann::json::exception& error) {
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                    << error.what();
            }
        }
    }
    // The limit itself is allowed.
    EXPECT_NO_THROW(JsonText::parse(std::string(64, '[') + std::string(64, ']')));
}

TEST(JsonTextTest, DepthIsCountedOutsideStringsOnly) {
    struct Case {
        std::string text;
        std::optional<std::size_t> deeperThanTwoAt;
    };
    const Case cases[] = {
        {"[[]]", std::nullopt},
        {"[[[]]]", 2},
        {R"(["[[[[", {"a":"{{{{"}])", std::nullopt},
        {R"(["\"[[[", [[]]])", 11},
        {R"(["\\", [[]]])", 8},
        {"]]]][[[", 6},  // closing more than was opened counts nothing
        {"not json [ at all {", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonText::deeperThan(c.text, 2), c.deeperThanTwoAt) << c.text;
    }
}

}  // namespace
}  // namespace zelvaro
