/*
 * Checks the conversion of a SectionConfig from and to JSON. On the reading side, a table of texts
 * runs through readAs with both the sorted and the ordered JSON type, and each result is compared
 * with the expected section or with none for a rejected text. On the writing side, the tests fix
 * the order of the members and require doubles to come back bit for bit in value and sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "model/SectionConfig.h"
#include "model/UserLayouts.h"

namespace zelvaro {
namespace {

// The label becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores only.
struct ReadCase {
    std::string label;
    std::string json;
    std::optional<SectionConfig> expected;  // none: rejected
};

class SectionConfigReadTest : public ::testing::TestWithParam<ReadCase> {};

// Gives the section, or none if the text doesn't parse, a member is missing or a value has the
// wrong type: the library reports all of these with exceptions derived from the one caught here.
// Another kind of exception passes through and fails the test.
template <typename Json>
std::optional<SectionConfig> readAs(const std::string& text) {
    try {
        // `template` is needed because Json is a template parameter; without it the `<` after get
        // would be read as less-than.
        return Json::parse(text).template get<SectionConfig>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// The two JSON types are separate instantiations of the library's template, so a conversion that
// works for one could fail to compile or differ for the other.
TEST_P(SectionConfigReadTest, AcceptsOnlyFourNumbers) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(readAs<nlohmann::json>(c.json), c.expected) << c.json;
    EXPECT_EQ(readAs<nlohmann::ordered_json>(c.json), c.expected) << c.json;
}

// Expected sections list width, height, x, y. Whole numbers are taken as doubles, unknown members
// are ignored and no range is checked, while a missing, misspelled or non-number member rejects
// the whole section.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionConfigReadTest,
    ::testing::Values(
        ReadCase{
            "written",
            R"({"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25})",
            defaultSection},
        ReadCase{"anyOrder",
                 R"({"yPercentage":4,"xPercentage":3,"heightPercentage":2,"widthPercentage":1})",
                 SectionConfig{1, 2, 3, 4}},
        ReadCase{
            "integersAndExtras",
            R"({"widthPercentage":1,"heightPercentage":0,"xPercentage":-2,"yPercentage":3e0,"label":"x"})",
            SectionConfig{1, 0, -2, 3}},
        ReadCase{
            "outOfRangeKept",
            R"({"widthPercentage":1.5,"heightPercentage":-0.25,"xPercentage":0.8,"yPercentage":7})",
            SectionConfig{1.5, -0.25, 0.8, 7}},
        ReadCase{"missingMember",
                 R"({"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25})",
                 std::nullopt},
        ReadCase{
            "null",
            R"({"widthPercentage":null,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25})",
            std::nullopt},
        ReadCase{
            "string",
            R"({"widthPercentage":"0.5","heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25})",
            std::nullopt},
        ReadCase{
            "boolean",
            R"({"widthPercentage":0.5,"heightPercentage":true,"xPercentage":0.25,"yPercentage":0.25})",
            std::nullopt},
        ReadCase{
            "array",
            R"({"widthPercentage":[0.5],"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25})",
            std::nullopt},
        ReadCase{"notAnObject", R"([0.5,0.5,0.25,0.25])", std::nullopt},
        ReadCase{
            "wrongCase",
            R"({"WidthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25})",
            std::nullopt}),
    [](const auto& info) { return info.param.label; });

TEST(SectionConfigWriteTest, WritesMembersInOrder) {
    // The ordered type keeps the order of insertion; the plain one would sort the keys and put
    // heightPercentage first.
    nlohmann::ordered_json json = SectionConfig{0.5, 1.0, 0.0, 0.25};
    EXPECT_EQ(
        json.dump(),
        R"({"widthPercentage":0.5,"heightPercentage":1.0,"xPercentage":0.0,"yPercentage":0.25})");
}

TEST(SectionConfigWriteTest, DoublesComeBackExactly) {
    const double values[] = {0.1,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             0.7000000000000001,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             -0.0,
                             std::nextafter(0.5, 1.0)};
    for (double value : values) {
        const SectionConfig section{value, -value, value / 7, value / 3};
        nlohmann::ordered_json json = section;
        const SectionConfig back = nlohmann::json::parse(json.dump()).get<SectionConfig>();
        EXPECT_EQ(back, section) << json.dump();
        // -0.0 equals 0.0, so the comparison above would miss a lost sign; the sign bit is checked
        // by itself.
        EXPECT_EQ(std::signbit(back.widthPercentage), std::signbit(value));
    }
}

}  // namespace
}  // namespace zelvaro
