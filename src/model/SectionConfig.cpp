/*
 * Converts a section to and from JSON through the free functions that nlohmann finds by argument
 * type. Both readers share one template, since ordered and plain JSON are distinct types, and each
 * of the four members passes through the same check.
 */
#include "model/SectionConfig.h"

#include <string>

namespace zelvaro {

namespace {

// Booleans are not numbers here, although nlohmann would convert them to 0 or 1.
template <typename Json>
double readFraction(const Json& json, const char* key) {
    auto member = json.find(key);
    if (member == json.end()) {
        throw nlohmann::json::out_of_range::create(403, std::string("key '") + key + "' not found",
                                                   &json);
    }
    // Integers and floats both pass, so 1 reads as 1.0, while "1" and true throw. The range is not
    // checked.
    if (!member->is_number()) {
        throw nlohmann::json::type_error::create(
            302, std::string("'") + key + "' must be a number, but is " + member->type_name(),
            &*member);
    }
    return member->template get<double>();
}

template <typename Json>
void readSection(const Json& json, SectionConfig& section) {
    if (!json.is_object()) {
        throw nlohmann::json::type_error::create(
            302, std::string("a section must be an object, but is ") + json.type_name(), &json);
    }
    // Filled separately and assigned last, so that a missing or mistyped member leaves the
    // caller's section untouched.
    SectionConfig read;
    read.widthPercentage = readFraction(json, "widthPercentage");
    read.heightPercentage = readFraction(json, "heightPercentage");
    read.xPercentage = readFraction(json, "xPercentage");
    read.yPercentage = readFraction(json, "yPercentage");
    section = read;
}

}  // namespace

// Starting from a fresh object discards whatever `json` held; the assignments below then fix the
// order of the members.
void to_json(nlohmann::ordered_json& json, const SectionConfig& section) {
    json = nlohmann::ordered_json::object();
    json["widthPercentage"] = section.widthPercentage;
    json["heightPercentage"] = section.heightPercentage;
    json["xPercentage"] = section.xPercentage;
    json["yPercentage"] = section.yPercentage;
}

void from_json(const nlohmann::ordered_json& json, SectionConfig& section) {
    readSection(json, section);
}

void from_json(const nlohmann::json& json, SectionConfig& section) { readSection(json, section); }

}  // namespace zelvaro
