/*
 * Keeps one record per application in a list, newest first, and converts that list to and from the
 * JSON text held by the base class. `record`, `find` and `entries` first pass through
 * `ensureLoaded`, so that the stored list is in place before it is used or changed. Loading
 * replaces the list only when the whole text decodes, and saving writes the whole list anew. JSON
 * errors in either direction are printed to the console and go no further.
 */
#include "model/RememberedSections.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "model/JsonText.h"
#include "model/MessageText.h"
#include "platform/Console.h"

namespace zelvaro {

namespace {

// Returns a reference into `entry`, which must outlive it. The index serves only the error
// message, to point at the element that lacks the key.
const nlohmann::json& member(const nlohmann::json& entry, const char* key, std::size_t index) {
    auto found = entry.find(key);
    if (found == entry.end()) {
        throw nlohmann::json::out_of_range::create(
            403, "element " + std::to_string(index) + " has no '" + key + "'", &entry);
    }
    return *found;
}

std::string textMember(const nlohmann::json& entry, const char* key, std::size_t index) {
    const nlohmann::json& value = member(entry, key, index);
    if (!value.is_string()) {
        throw nlohmann::json::type_error::create(
            302, std::string("'") + key + "' must be a string, but is " + value.type_name(),
            &value);
    }
    return value.get<std::string>();
}

// Accepts whole numbers from `lowest` to the largest signed 64-bit value. The unsigned check comes
// before the signed read because 9223372036854775808, one above that limit, would turn negative in
// the conversion. A value written as 3.0 is a float to the parser and is refused.
std::int64_t integer(const nlohmann::json& entry, const char* key, std::size_t index,
                     std::int64_t lowest) {
    const nlohmann::json& value = member(entry, key, index);
    const bool fits = value.is_number_integer() &&
                      !(value.is_number_unsigned() &&
                        value.get<std::uint64_t>() >
                            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) &&
                      value.get<std::int64_t>() >= lowest;
    if (!fits) {
        throw nlohmann::json::type_error::create(
            302,
            std::string("'") + key + "' must be an integer from " + std::to_string(lowest) +
                ", but is " + value.dump(),
            &value);
    }
    return value.get<std::int64_t>();
}

}  // namespace

// One bad element refuses the whole text, so the caller never gets a partial list. An empty array
// gives an empty list.
std::vector<RememberedSection> decodeRememberedSections(const std::string& text) {
    const nlohmann::json document = JsonText::parse(text);
    if (!document.is_array()) {
        throw nlohmann::json::type_error::create(
            302,
            std::string("the remembered sections must be an array, but are ") +
                document.type_name(),
            &document);
    }
    std::vector<RememberedSection> entries;
    for (std::size_t index = 0; index < document.size(); ++index) {
        const nlohmann::json& entry = document[index];
        if (!entry.is_object()) {
            throw nlohmann::json::type_error::create(302,
                                                     "element " + std::to_string(index) +
                                                         " must be an object, but is " +
                                                         entry.type_name(),
                                                     &entry);
        }
        RememberedSection read{
            textMember(entry, "application", index), textMember(entry, "layout", index),
            textMember(entry, "monitor", index), integer(entry, "screen", index, 0),
            integer(entry, "section", index, 1)};
        // The first of an application is its latest; a file edited by hand may repeat one.
        const bool seen = std::any_of(entries.begin(), entries.end(), [&](const auto& kept) {
            return kept.application == read.application;
        });
        // Elements beyond the limit are dropped but have still been checked above, so a malformed
        // one at any position throws. Repeats take up no place in the count.
        if (!seen && entries.size() < RememberedSections::maximumEntries) {
            entries.push_back(std::move(read));
        }
    }
    return entries;
}

RememberedSections::RememberedSections(std::filesystem::path folder)
    : UserData("RememberedSections", "[]", "RememberedSections.json", std::move(folder)) {}

RememberedSections& RememberedSections::shared() {
    static RememberedSections sections(UserData::defaultFolder());
    return sections;
}

// The flag is set before `initialize()`, so a call that comes back here during loading returns at
// once, and later calls don't read again even if the text was refused.
void RememberedSections::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    initialize();
}

// Erasing before inserting keeps applications unique and moves a known one to the front. With 200
// entries, a new application makes 201 and the resize cuts the last, which is the oldest; a known
// one leaves the count at 200.
void RememberedSections::record(const RememberedSection& entry) {
    ensureLoaded();
    std::erase_if(entries_, [&](const RememberedSection& kept) {
        return kept.application == entry.application;
    });
    entries_.insert(entries_.begin(), entry);
    if (entries_.size() > maximumEntries) entries_.resize(maximumEntries);
    save();
}

// Returns a copy, which stays valid when a later `record` rearranges the list.
std::optional<RememberedSection> RememberedSections::find(const std::string& application) {
    ensureLoaded();
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& kept) {
        return kept.application == application;
    });
    if (found == entries_.end()) return std::nullopt;
    return *found;
}

// A reference to the live list: a later `record` or `load` changes what it shows and may
// invalidate iterators into it.
const std::vector<RememberedSection>& RememberedSections::entries() {
    ensureLoaded();
    return entries_;
}

void RememberedSections::load() {
    UserData::load();
    std::vector<RememberedSection> parsed;
    // Decoding goes into a local list, so a refused text leaves `entries_` as it was.
    try {
        parsed = decodeRememberedSections(data());
    } catch (const nlohmann::json::exception& error) {
        Console::printLine("Error loading RememberedSections: " +
                           MessageText::oneLine(error.what()));
        markUnreadable();
        return;
    }
    entries_ = std::move(parsed);
}

// The ordered JSON type keeps the members in the order given here, where the plain one would sort
// them by name.
void RememberedSections::save() {
    nlohmann::ordered_json document = nlohmann::ordered_json::array();
    for (const RememberedSection& entry : entries_) {
        document.push_back({{"application", entry.application},
                            {"layout", entry.layout},
                            {"monitor", entry.monitor},
                            {"screen", entry.screen},
                            {"section", entry.section}});
    }
    // Strict handling makes `dump` throw on text that is not UTF-8. That happens before `setData`
    // runs, so the held text stays unchanged and nothing is saved, while the new record remains in
    // memory.
    try {
        setData(document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::strict) +
                "\n");
    } catch (const nlohmann::json::exception& error) {
        Console::printLine("Error saving RememberedSections: " +
                           MessageText::oneLine(error.what()));
        return;
    }
    UserData::save();
}

}  // namespace zelvaro
