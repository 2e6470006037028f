/*
 * Keeps layouts in a map by name and in step with one JSON file: load() parses the text the base
 * class has read and gives each entry an overlay, and save() encodes the map and hands the text to
 * the base class to write. Create, rename and delete change the map first, then the current name
 * and the selection mirror, and save last. changed() runs its listeners in the middle of these
 * methods, so the map must be usable at each emit. Text is parsed in full before the store is
 * touched, and encoded in full before the file is.
 */
#include "model/UserLayouts.h"

#include <cmath>
#include <variant>

#include <nlohmann/json.hpp>

#include "model/ActualSelectedLayout.h"
#include "model/DataFileDecoding.h"
#include "model/JsonText.h"
#include "model/MessageText.h"
#include "platform/Console.h"

namespace zelvaro {

namespace {

using ParsedLayouts = std::map<std::string, std::vector<SectionConfig>>;

// A JSON object from layout name to an array of complete sections; throws
// nlohmann::json::exception otherwise.
ParsedLayouts parseLayouts(const std::string& text) {
    const nlohmann::json document = JsonText::parse(text);
    if (!document.is_object()) {
        // Wrong shapes are thrown as the library's own exception type, so that load() handles them
        // in the same catch as a syntax error.
        throw nlohmann::json::type_error::create(
            302, std::string("the layouts must be an object, but are ") + document.type_name(),
            &document);
    }
    ParsedLayouts parsed;
    for (const auto& [name, sections] : document.items()) {
        if (!sections.is_array()) {
            throw nlohmann::json::type_error::create(302,
                                                     "the sections of layout \"" + name +
                                                         "\" must be an array, but are " +
                                                         sections.type_name(),
                                                     &sections);
        }
        // One section that does not convert throws and refuses the whole text. The store has not
        // been touched by then, so the layouts already held stay as they were.
        parsed[name] = sections.get<std::vector<SectionConfig>>();
    }
    return parsed;
}

struct EncodingError {
    std::string description;
};

// Compact JSON, members in the store's order. nlohmann writes NaN and infinities as null,
// which would make the file unreadable, so they are refused here.
std::variant<std::string, EncodingError> encodeLayouts(
    const std::map<std::string, std::shared_ptr<UserLayout>>& layouts) {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& [name, layout] : layouts) {
        nlohmann::ordered_json sections = nlohmann::ordered_json::array();
        for (const SectionConfig& section : layout->sectionConfigs) {
            for (double value : {section.widthPercentage, section.heightPercentage,
                                 section.xPercentage, section.yPercentage}) {
                if (!std::isfinite(value)) {
                    return EncodingError{"a section of layout \"" + name +
                                         "\" holds a value that is not a finite number"};
                }
            }
            sections.push_back(section);
        }
        document[name] = std::move(sections);
    }
    // The strict handler throws on a name that is not valid UTF-8 instead of replacing the bad
    // bytes. Returned as an EncodingError, it lets save() stop before the file is touched.
    try {
        return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
    } catch (const nlohmann::json::exception& error) {
        return EncodingError{error.what()};
    }
}

}  // namespace

std::map<std::string, std::vector<SectionConfig>> decodeUserLayouts(const std::string& text) {
    return parseLayouts(text);
}

// The default data is an array, which parseLayouts refuses. When the file cannot be read on the
// first load, load() therefore stops there, before a default layout would be saved.
UserLayouts::UserLayouts(std::filesystem::path folder, LayoutOverlayFactory overlayFactory,
                         ActualSelectedLayout* selected)
    : UserData("UserLayouts", "[]", "UserLayouts.json", std::move(folder)),
      overlayFactory_(overlayFactory ? std::move(overlayFactory) : NullLayoutOverlay::factory()),
      selected_(selected) {
    // Called in the body because load() builds overlays and needs overlayFactory_ set; by now the
    // virtual load() and save() resolve to this class.
    initialize();
}

void UserLayouts::setMirrorName(const std::string& name) {
    if (selected_ != nullptr) selected_->setSelectedLayout(name);
}

const std::map<std::string, std::shared_ptr<UserLayout>>& UserLayouts::layouts() const {
    return layouts_;
}

const std::string& UserLayouts::currentLayoutName() const { return currentLayoutName_; }

// The name is not checked against the store: with an unknown one, currentLayout() gives the
// fallback.
void UserLayouts::setCurrentLayoutName(const std::string& name) {
    if (name == currentLayoutName_) return;
    currentLayoutName_ = name;
    emit changed();
}

std::shared_ptr<UserLayout> UserLayouts::currentLayout() {
    if (auto found = layouts_.find(currentLayoutName_); found != layouts_.end()) {
        return found->second;
    }
    // One fallback for the whole run, so that whatever was shown of it can be hidden again.
    if (!fallbackLayout_) fallbackLayout_ = makeLayout("Default", {defaultSection});
    // The fallback is not put into layouts_, so it is not saved, and hideAllSectionWindows() has
    // to reach it separately.
    return fallbackLayout_;
}

std::shared_ptr<UserLayout> UserLayouts::makeLayout(const std::string& name,
                                                    const std::vector<SectionConfig>& sections) {
    auto layout = std::make_shared<UserLayout>();
    layout->name = name;
    layout->sectionConfigs = sections;
    layout->layoutWindow = overlayFactory_(name, sections);
    if (!layout->layoutWindow) layout->layoutWindow = std::make_shared<NullLayoutOverlay>(name);
    return layout;
}

void UserLayouts::store(const std::string& name, std::shared_ptr<UserLayout> layout) {
    std::shared_ptr<UserLayout> replaced;
    auto& slot = layouts_[name];
    // The old layout is held until the new one is in the slot and the listeners have been told;
    // only then are its windows closed.
    replaced = std::move(slot);
    slot = std::move(layout);
    emit changed();
    if (replaced && replaced->layoutWindow) replaced->layoutWindow->closeWindows();
}

std::optional<UserLayouts::NameRefusal> UserLayouts::refusalOf(const std::string& name,
                                                               const std::string* renamed) const {
    // Without a name a layout cannot be told apart in the picker or chosen by name.
    if (name.empty()) return NameRefusal::empty;
    // The empty test comes first, so a loaded layout named "" cannot be renamed to "" again, while
    // "Work" renamed to "Work" passes here.
    if (renamed != nullptr && name == *renamed) return std::nullopt;
    if (layouts_.contains(name)) return NameRefusal::inUse;
    return std::nullopt;
}

bool UserLayouts::createLayout(const std::string& name,
                               const std::vector<SectionConfig>& sections) {
    if (const std::optional<NameRefusal> refusal = refusalOf(name)) {
        if (*refusal == NameRefusal::inUse) {
            Console::printLine("Layout name already in use: " + MessageText::oneLine(name));
        }
        return false;
    }
    // Stored before it becomes current, so that listeners told of the new current name already
    // find the layout.
    store(name, makeLayout(name, sections));
    setMirrorName(name);
    setCurrentLayoutName(name);
    save();
    return true;
}

bool UserLayouts::renameLayout(const std::string& oldName, const std::string& newName) {
    auto found = layouts_.find(oldName);
    if (found == layouts_.end()) {
        Console::printLine("No layout to rename: " + MessageText::oneLine(oldName));
        return false;
    }
    // This copy keeps the layout alive while the map does not hold it.
    std::shared_ptr<UserLayout> layout = found->second;
    if (const std::optional<NameRefusal> refusal = refusalOf(newName, &oldName)) {
        if (*refusal == NameRefusal::inUse) {
            Console::printLine("Layout name already in use: " + MessageText::oneLine(newName));
        }
        return false;
    }
    if (newName != oldName) {
        // A map key cannot be changed in place, so the entry is erased and added again, with a
        // signal after each step. At the first signal a store of one layout is empty, and
        // currentLayout() gives the fallback.
        layouts_.erase(found);
        emit changed();
        layouts_.emplace(newName, layout);
        emit changed();
    }
    setMirrorName(newName);
    layout->name = newName;
    layout->layoutWindow->setName(newName);
    setCurrentLayoutName(newName);
    save();
    return true;
}

void UserLayouts::deleteLayout(const std::string& name) {
    // The last layout cannot be deleted, so layouts_.begin() below is always valid.
    if (layouts_.size() < 2) return;
    std::shared_ptr<UserLayout> removed;
    if (auto found = layouts_.find(name); found != layouts_.end()) {
        removed = found->second;
        layouts_.erase(found);
        emit changed();
    }
    // Copied because the signal below runs listeners while the name is still needed. An unknown
    // `name` removes nothing, but the first layout is still selected and saved.
    const std::string first = layouts_.begin()->first;
    setCurrentLayoutName(first);
    setMirrorName(first);
    save();
    if (removed) removed->layoutWindow->closeWindows();
}

void UserLayouts::replaceSections(const std::string& name,
                                  const std::vector<SectionConfig>& sections) {
    if (auto found = layouts_.find(name); found != layouts_.end()) {
        // The overlay is not rebuilt: the editor's save has already placed its own windows by
        // these sections.
        found->second->sectionConfigs = sections;
    }
    save();
}

void UserLayouts::hideAllSectionWindows() {
    for (const auto& [name, layout] : layouts_) layout->layoutWindow->hideSectionWindows();
    if (fallbackLayout_) fallbackLayout_->layoutWindow->hideSectionWindows();
}

void UserLayouts::load() {
    // When the file is missing, the base class calls the virtual save(). On the first load that
    // encodes the empty map as {}, which parses to no layouts, and the default is made at the end.
    UserData::load();
    ParsedLayouts parsed;
    try {
        parsed = parseLayouts(data());
    } catch (const nlohmann::json::exception& error) {
        Console::printLine("Error parsing layouts JSON: " + MessageText::oneLine(error.what()));
        markUnreadable();
        return;
    }
    for (const auto& [name, sections] : parsed) {
        // A layout the file gives unchanged keeps its overlay: the launch loads the file a
        // second time, and rebuilding every overlay then doubled the start-up.
        if (auto found = layouts_.find(name);
            found != layouts_.end() && found->second->sectionConfigs == sections) {
            continue;
        }
        store(name, makeLayout(name, sections));
    }
    if (!layouts_.empty()) {
        // The file does not say which layout was current, so each load that finds layouts selects
        // the first in the map's name order.
        setCurrentLayoutName(layouts_.begin()->first);
        return;
    }
    store("Default", makeLayout("Default", {defaultSection}));
    save();
}

void UserLayouts::save() {
    auto encoded = encodeLayouts(layouts_);
    // On failure neither data() nor the file changes; the layouts in memory stay as edited.
    if (auto* failure = std::get_if<EncodingError>(&encoded)) {
        Console::printLine("Error encoding layouts JSON: " +
                           MessageText::oneLine(failure->description));
        return;
    }
    setData(std::move(std::get<std::string>(encoded)));
    UserData::save();
}

}  // namespace zelvaro
