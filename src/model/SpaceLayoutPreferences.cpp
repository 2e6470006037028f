/*
 * Remembers the layout chosen for each screen and desktop in one map that is mirrored to a JSON
 * file. Loading parses the text into that map, then ties position-only entries to the monitors now
 * present; lookups and changes work on the map, and save encodes it whole. An entry either carries
 * a monitor identity or stands for a position alone. Lookups for an identified monitor prefer the
 * first kind and convert the second when they fall back to it, so even a lookup can change the map
 * and write the file.
 */
#include "model/SpaceLayoutPreferences.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/DataFileDecoding.h"
#include "model/JsonText.h"
#include "model/MessageText.h"
#include "model/MonitorIdentity.h"
#include "model/SectionGeometry.h"
#include "platform/Console.h"
#include "platform/DesktopSpaces.h"

namespace zelvaro {

namespace {

using SpaceMap = std::unordered_map<ScreenSpacePair, std::string, ScreenSpacePairHash>;

// Throws nlohmann exceptions for its own refusals too, so the single catch in load handles a
// missing key, a wrong type and malformed JSON alike.
std::int64_t readInteger(const nlohmann::json& pair, const char* key) {
    auto member = pair.find(key);
    if (member == pair.end()) {
        throw nlohmann::json::out_of_range::create(403, std::string("key '") + key + "' not found",
                                                   &pair);
    }
    // The library keeps a parsed non-negative number as unsigned, so 9223372036854775808 passes
    // is_number_integer but would turn negative in the conversion below; it is refused here
    // instead. A number written as 1.0 is a float and is refused as well.
    const bool fits = member->is_number_integer() &&
                      !(member->is_number_unsigned() &&
                        member->get<std::uint64_t>() >
                            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    if (!fits) {
        throw nlohmann::json::type_error::create(
            302, std::string("'") + key + "' must be a 64-bit integer, but is " + member->dump(),
            &*member);
    }
    return member->get<std::int64_t>();
}

// A flat array alternating pair objects and layout names; a later pair wins.
SpaceMap parseSpaces(const std::string& text) {
    const nlohmann::json document = JsonText::parse(text);
    if (!document.is_array()) {
        throw nlohmann::json::type_error::create(
            302, std::string("the preferences must be an array, but are ") + document.type_name(),
            &document);
    }
    // The loop below reads two elements at a time and relies on this: with 3 elements, i = 2 would
    // read document[3], past the end. An empty array passes and gives an empty map.
    if (document.size() % 2 != 0) {
        throw nlohmann::json::type_error::create(
            302,
            "the preferences must alternate pairs and names, but hold an odd number (" +
                std::to_string(document.size()) + ") of elements",
            &document);
    }
    SpaceMap spaces;
    for (std::size_t i = 0; i < document.size(); i += 2) {
        const nlohmann::json& key = document[i];
        const nlohmann::json& value = document[i + 1];
        if (!key.is_object()) {
            throw nlohmann::json::type_error::create(
                302,
                "element " + std::to_string(i) + " must be a screen and space object, but is " +
                    key.type_name(),
                &key);
        }
        if (!value.is_string()) {
            throw nlohmann::json::type_error::create(302,
                                                     "element " + std::to_string(i + 1) +
                                                         " must be a layout name, but is " +
                                                         value.type_name(),
                                                     &value);
        }
        ScreenSpacePair pair{readInteger(key, "screen"), readInteger(key, "space"), {}};
        // Added later: a file without it is kept by position.
        if (auto monitor = key.find("monitor"); monitor != key.end()) {
            if (!monitor->is_string()) {
                throw nlohmann::json::type_error::create(
                    302, "'monitor' must be a string, but is " + monitor->dump(), &*monitor);
            }
            pair.monitor = monitor->get<std::string>();
        }
        // The monitor is part of the key, so {0, 5, ""} and {0, 5, "A"} are separate entries and
        // both survive the parse; which of them counts is decided at lookup.
        spaces[pair] = value.get<std::string>();
    }
    return spaces;
}

// Index 0 holds the JSON text, index 1 an error description. Both alternatives are the same type,
// so they can be told apart and built by index only.
std::variant<std::string, std::string> encodeSpaces(const SpaceMap& spaces) {
    // Sorted, so that the same choices always give the same file.
    std::vector<const SpaceMap::value_type*> entries;
    entries.reserve(spaces.size());
    for (const auto& entry : spaces) entries.push_back(&entry);
    // The comparison covers all three key fields, so no two entries tie and the map's hash order
    // cannot show through: {0, 7, ""} comes before {0, 7, "A"}, and both before {1, 2, ""}.
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
        return std::tie(a->first.screen, a->first.space, a->first.monitor) <
               std::tie(b->first.screen, b->first.space, b->first.monitor);
    });
    nlohmann::ordered_json document = nlohmann::ordered_json::array();
    for (const auto* entry : entries) {
        nlohmann::ordered_json pair = nlohmann::ordered_json::object();
        pair["screen"] = entry->first.screen;
        pair["space"] = entry->first.space;
        // An absent key reads back as an empty identity, so position-only entries survive a round
        // trip unchanged.
        if (!entry->first.monitor.empty()) pair["monitor"] = entry->first.monitor;
        document.push_back(std::move(pair));
        document.push_back(entry->second);
    }
    // Strict handling throws on a name or identity that is not valid UTF-8, rather than writing an
    // altered one that would no longer match.
    try {
        return std::variant<std::string, std::string>(
            std::in_place_index<0>,
            document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict));
    } catch (const nlohmann::json::exception& error) {
        return std::variant<std::string, std::string>(std::in_place_index<1>, error.what());
    }
}

}  // namespace

// Gives callers the bare parse: nothing is adopted or saved, and the nlohmann exceptions reach the
// caller.
std::unordered_map<ScreenSpacePair, std::string, ScreenSpacePairHash> decodeSpaceLayoutPreferences(
    const std::string& text) {
    return parseSpaces(text);
}

SpaceLayoutPreferences::SpaceLayoutPreferences(std::filesystem::path folder,
                                               Dependencies dependencies)
    : UserData("SpaceLayoutPreferences", "{}", "SpaceLayoutPreferences.json", std::move(folder)),
      dependencies_(dependencies) {
    // Called from this constructor's body because load is virtual and uses the members: during the
    // base constructor a virtual call would not reach this class, and the map would not exist yet.
    initialize();
}

// The reference is to the live map. The lookups can erase and insert entries, so do not call them
// while iterating over it.
const std::unordered_map<ScreenSpacePair, std::string, ScreenSpacePairHash>&
SpaceLayoutPreferences::spaces() const {
    return spaces_;
}

std::optional<ScreenSpacePair> SpaceLayoutPreferences::pairFor(const std::vector<Screen>& screens,
                                                               std::size_t position,
                                                               std::int64_t space) const {
    if (position >= screens.size()) return std::nullopt;
    // Identities are worked out from the whole list and picked by index, which relies on one
    // identity per screen in list order.
    return ScreenSpacePair{static_cast<std::int64_t>(position), space,
                           monitorIdentities(screens)[position]};
}

std::optional<ScreenSpacePair> SpaceLayoutPreferences::currentScreenAndSpace() const {
    if (!dependencies_.screens || !dependencies_.pointer || !dependencies_.spaces) {
        return std::nullopt;
    }
    std::optional<Screen> screen =
        screenUnderPointer(*dependencies_.screens, *dependencies_.pointer);
    if (!screen) return std::nullopt;
    // The pointer lookup gives a screen without its index, so the index is found by comparing with
    // the list. That list is read separately, and a screen no longer in it gives no pair.
    const std::vector<Screen> screens = dependencies_.screens->screens();
    auto found = std::find(screens.begin(), screens.end(), *screen);
    if (found == screens.end()) return std::nullopt;
    std::optional<std::int64_t> space = dependencies_.spaces->currentSpaceId();
    if (!space) return std::nullopt;
    return pairFor(screens, static_cast<std::size_t>(found - screens.begin()), *space);
}

std::optional<std::string> SpaceLayoutPreferences::layoutFor(const ScreenSpacePair& pair) {
    if (pair.monitor.empty()) {
        if (auto found = spaces_.find(pair); found != spaces_.end()) return found->second;
        return std::nullopt;
    }
    // A monitor's choice holds wherever the monitor now is in the list; where a file holds
    // several positions for it, the one it is at wins, then the lowest.
    const ScreenSpacePair* best = nullptr;
    for (const auto& [stored, name] : spaces_) {
        if (stored.monitor != pair.monitor || stored.space != pair.space) continue;
        // The result does not depend on the map's iteration order. With pair.screen 2 and entries
        // at 0, 1 and 2, the one at 2 replaces whatever was found and is then never displaced;
        // with entries at 0 and 1 only, 0 wins.
        if (best == nullptr || stored.screen == pair.screen ||
            (best->screen != pair.screen && stored.screen < best->screen)) {
            best = &stored;
        }
    }
    if (best != nullptr) return spaces_.at(*best);
    const ScreenSpacePair byPosition{pair.screen, pair.space, {}};
    auto unnamed = spaces_.find(byPosition);
    if (unnamed == spaces_.end()) return std::nullopt;
    // Copied before the erase, which destroys the string the iterator refers to.
    std::string name = unnamed->second;
    spaces_.erase(unnamed);
    spaces_[pair] = name;
    save();
    return name;
}

std::optional<std::string> SpaceLayoutPreferences::layoutForCurrentSpace() {
    std::optional<ScreenSpacePair> pair = currentScreenAndSpace();
    if (!pair) {
        Console::printLine("Unable to get the current screen and space");
        return std::nullopt;
    }
    return layoutFor(*pair);
}

std::optional<std::string> SpaceLayoutPreferences::layoutForScreen(std::size_t position,
                                                                   std::int64_t space) {
    if (!dependencies_.screens) return std::nullopt;
    std::optional<ScreenSpacePair> pair =
        pairFor(dependencies_.screens->screens(), position, space);
    if (!pair) return std::nullopt;
    return layoutFor(*pair);
}

void SpaceLayoutPreferences::setLayoutForCurrentSpace(const std::string& name) {
    std::optional<ScreenSpacePair> pair = currentScreenAndSpace();
    if (!pair) {
        Console::printLine("Unable to get the current screen and space");
        return;
    }
    if (!pair->monitor.empty()) {
        // One entry per monitor and desktop, at the position it has now; the position-only
        // entry there was this monitor's.
        std::erase_if(spaces_, [&](const auto& entry) {
            // For a pair {1, 7, "A"} this drops {0, 7, "A"} and {1, 7, ""} but keeps {1, 7, "B"}
            // and {1, 9, "A"}. A leftover {0, 7, "A"} would win over the new choice once the
            // monitor was back at position 0.
            const ScreenSpacePair& stored = entry.first;
            return stored.space == pair->space &&
                   (stored.monitor == pair->monitor ||
                    (stored.monitor.empty() && stored.screen == pair->screen));
        });
    }
    spaces_[*pair] = name;
    save();
}

void SpaceLayoutPreferences::adoptPositionChoices() {
    if (!dependencies_.screens) return;
    const std::vector<std::string> identities = monitorIdentities(dependencies_.screens->screens());
    bool adopted = false;
    for (std::size_t position = 0; position < identities.size(); ++position) {
        if (identities[position].empty()) continue;
        // Collected first, since extracting and emplacing while iterating over the map could
        // invalidate the loop's iterators.
        std::vector<ScreenSpacePair> unnamed;
        for (const auto& [stored, name] : spaces_) {
            if (stored.monitor.empty() && stored.screen == static_cast<std::int64_t>(position)) {
                unnamed.push_back(stored);
            }
        }
        for (const ScreenSpacePair& stored : unnamed) {
            // The monitor's own choice, wherever it was made, wins over the position's.
            const bool owned = std::any_of(spaces_.begin(), spaces_.end(), [&](const auto& entry) {
                return entry.first.monitor == identities[position] &&
                       entry.first.space == stored.space;
            });
            // The position-only entry stays in the map, where a monitor without an identity at
            // that position can still use it.
            if (owned) continue;
            // A key in the map cannot be changed in place, so the entry is taken out and its name
            // moved under a new key. The check above ensures that no entry with the new key
            // exists, so the emplace cannot drop the name.
            auto node = spaces_.extract(stored);
            spaces_.emplace(ScreenSpacePair{stored.screen, stored.space, identities[position]},
                            std::move(node.mapped()));
            adopted = true;
        }
    }
    if (adopted) save();
}

void SpaceLayoutPreferences::renameLayout(const std::string& oldName, const std::string& newName) {
    bool renamed = false;
    for (auto& [pair, name] : spaces_) {
        // Skipping names already equal to the new one means that renaming a layout to itself
        // writes nothing. Only values change, so the iteration stays valid.
        if (name != oldName || name == newName) continue;
        name = newName;
        renamed = true;
    }
    if (renamed) save();
}

void SpaceLayoutPreferences::load() {
    UserData::load();
    // Parsed into a local map, so a refused file leaves the current choices as they were. The
    // early return also skips adoption, which could otherwise save over a file that was not
    // understood.
    SpaceMap parsed;
    try {
        parsed = parseSpaces(data());
    } catch (const nlohmann::json::exception& error) {
        Console::printLine("Error loading SpaceLayoutPreferences: " +
                           MessageText::oneLine(error.what()));
        markUnreadable();
        return;
    }
    spaces_ = std::move(parsed);
    Console::printLine("Preferences loaded successfully.");
    // Must follow the assignment above: adoption works on spaces_ and may save it at once.
    adoptPositionChoices();
}

void SpaceLayoutPreferences::save() {
    auto encoded = encodeSpaces(spaces_);
    if (encoded.index() == 1) {
        Console::printLine("Error saving SpaceLayoutPreferences: " +
                           MessageText::oneLine(std::get<1>(encoded)));
        // Returns before setData, so the last good text and the file stay untouched; the change
        // lives on in the map only.
        return;
    }
    setData(std::move(std::get<0>(encoded)));
    // Qualified, because a plain save() would call this override again without end.
    UserData::save();
}

}  // namespace zelvaro
