/*
 * Holds the user's options in memory and keeps them in step with a JSON settings file. Loading
 * checks the whole document before it takes any field, so the options come either from a good file
 * or from the defaults. Every setter goes through assign, which ignores an equal value, stores a
 * new one, signals it and then saves. Saving writes all options into a copy of the file's
 * document, unless saves are held or the object has no file.
 */
#include "model/AppSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "model/SettingsFile.h"
#include "model/UserData.h"

namespace zelvaro {

namespace {

// The field names in the file, in the order of a new file.
constexpr const char* modifierKeyName = "modifierKey";
// These strings are the keys in users' files. If one were renamed, a stored value would no longer
// be found and the default would apply, while the old key would stay in the document as an unknown
// field.
constexpr const char* fallbackToPreviousSizeName = "fallbackToPreviousSize";
constexpr const char* onlyFallbackName = "onlyFallbackToPreviousSizeWithUserEvent";
constexpr const char* selectPerDesktopLayoutName = "selectPerDesktopLayout";
constexpr const char* prioritizeCenterToSnapName = "prioritizeCenterToSnap";
constexpr const char* shakeToSnapName = "shakeToSnap";
constexpr const char* shakeAccelerationThresholdName = "shakeAccelerationThreshold";
constexpr const char* sectionSpacingName = "sectionSpacing";
constexpr const char* spanModifierKeyName = "spanModifierKey";
constexpr const char* excludedApplicationsName = "excludedApplications";
constexpr const char* putNewWindowsName = "putNewWindowsWhereLastSnapped";

// For a text in a number field this gives, for example: "sectionSpacing" must be a whole number,
// but is string.
std::string wrongType(const char* name, const char* expected, const nlohmann::ordered_json& value) {
    return std::string("\"") + name + "\" must be " + expected + ", but is " + value.type_name();
}

}  // namespace

// Without a folder there is no file: the options start at their defaults and save returns at once,
// so changes last only as long as the object.
AppSettings::AppSettings(QObject* parent) : QObject(parent) {}

AppSettings::AppSettings(const std::filesystem::path& folder, QObject* parent)
    : QObject(parent), file_(std::make_unique<SettingsFile>(folder)) {
    // On an error readFields has taken nothing, so the defaults are still in place when the file
    // is refused. The path is put before the message to show which file it is about.
    if (auto bad = readFields(file_->document())) {
        file_->refuse((folder / "Settings.json").string() + ": " + *bad);
    }
}

AppSettings::~AppSettings() = default;

AppSettings& AppSettings::shared() {
    // Created on the first call and kept until the program ends; the language makes this
    // initialization happen once, even with several threads.
    static AppSettings settings(UserData::configFolder());
    return settings;
}

// Returns the message for the first bad field found, or none when all were good and have been
// taken. It is meant for a freshly built object, since the excluded names are appended to the
// list.
std::optional<std::string> AppSettings::readFields(const nlohmann::ordered_json& document) {
    // Every field is checked before any is taken, so a bad file gives the defaults whole.
    const auto find = [&](const char* name) -> const nlohmann::ordered_json* {
        // The result points into `document`, or is null for a missing field. A missing field
        // passes every check and leaves its default alone.
        auto found = document.find(name);
        return found == document.end() ? nullptr : &*found;
    };
    for (const char* name :
         {fallbackToPreviousSizeName, onlyFallbackName, selectPerDesktopLayoutName,
          prioritizeCenterToSnapName, shakeToSnapName, putNewWindowsName}) {
        if (const auto* value = find(name); value && !value->is_boolean()) {
            return wrongType(name, "true or false", *value);
        }
    }
    for (const char* name : {modifierKeyName, spanModifierKeyName}) {
        if (const auto* value = find(name); value && !value->is_string()) {
            return wrongType(name, "a text", *value);
        }
    }
    // The type is tested first because get<double> throws on a value such as a text. A whole
    // number is accepted here as well.
    if (const auto* value = find(shakeAccelerationThresholdName);
        value && !(value->is_number() && std::isfinite(value->get<double>()))) {
        return wrongType(shakeAccelerationThresholdName, "a finite number", *value);
    }
    if (const auto* value = find(sectionSpacingName)) {
        // The library parses 10 as an integer but 10.0 as a floating-point number, so 10.0 is
        // refused.
        if (!value->is_number_integer()) {
            return wrongType(sectionSpacingName, "a whole number", *value);
        }
        // A negative number is a signed one; an unsigned one is compared before any narrowing.
        if (!value->is_number_unsigned() ||
            value->get<std::uint64_t>() > static_cast<std::uint64_t>(maximumSectionSpacing)) {
            return std::string("\"") + sectionSpacingName + "\" must be from 0 to " +
                   std::to_string(maximumSectionSpacing) + ", but is " + value->dump();
        }
    }
    // An empty list passes, since all_of holds for no elements.
    if (const auto* value = find(excludedApplicationsName);
        value &&
        !(value->is_array() && std::all_of(value->begin(), value->end(),
                                           [](const auto& name) { return name.is_string(); }))) {
        return wrongType(excludedApplicationsName, "a list of texts", *value);
    }

    // The types were checked above, so get_to does not throw halfway and leave some fields taken
    // and others not.
    const auto take = [&](const char* name, auto& field) {
        if (const auto* value = find(name)) value->get_to(field);
    };
    take(modifierKeyName, modifierKey_);
    take(fallbackToPreviousSizeName, fallbackToPreviousSize_);
    take(onlyFallbackName, onlyFallbackToPreviousSizeWithUserEvent_);
    take(selectPerDesktopLayoutName, selectPerDesktopLayout_);
    take(prioritizeCenterToSnapName, prioritizeCenterToSnap_);
    take(shakeToSnapName, shakeToSnap_);
    take(shakeAccelerationThresholdName, shakeAccelerationThreshold_);
    take(sectionSpacingName, sectionSpacing_);
    take(spanModifierKeyName, spanModifierKey_);
    take(putNewWindowsName, putNewWindowsWhereLastSnapped_);
    if (const auto* names = find(excludedApplicationsName)) {
        // Kept as the user made the list: once each, no empty name.
        for (const auto& name : *names) {
            // A reference to the text inside the document, valid while the document is unchanged.
            // isExcludedApplication looks at the names kept so far, so the list "A", "", "A", "B"
            // becomes "A", "B" in that order.
            const auto& text = name.get_ref<const std::string&>();
            if (!text.empty() && !isExcludedApplication(text))
                excludedApplications_.push_back(text);
        }
    }
    return std::nullopt;
}

void AppSettings::save() {
    if (!file_) return;
    // While saves are held a change only leaves a mark, and setSavesHeld writes the final values
    // once.
    if (savesHeld_) {
        changedWhileHeld_ = true;
        return;
    }
    // Fields of a later version stay where they were; ours are set in place or appended.
    nlohmann::ordered_json document = file_->document();
    document[modifierKeyName] = modifierKey_;
    document[fallbackToPreviousSizeName] = fallbackToPreviousSize_;
    document[onlyFallbackName] = onlyFallbackToPreviousSizeWithUserEvent_;
    document[selectPerDesktopLayoutName] = selectPerDesktopLayout_;
    document[prioritizeCenterToSnapName] = prioritizeCenterToSnap_;
    document[shakeToSnapName] = shakeToSnap_;
    document[shakeAccelerationThresholdName] = shakeAccelerationThreshold_;
    document[sectionSpacingName] = sectionSpacing_;
    document[spanModifierKeyName] = spanModifierKey_;
    // Fields added later appear once used, so that a file that never used them stays as
    // it was.
    if (!excludedApplications_.empty() || document.contains(excludedApplicationsName)) {
        // The key is also updated when the list is empty but the document has it; otherwise
        // removing the last name would leave the old list in the file.
        document[excludedApplicationsName] = excludedApplications_;
    }
    if (putNewWindowsWhereLastSnapped_ || document.contains(putNewWindowsName)) {
        // For the same reason a false is written over an existing key, or switching the option off
        // would not reach the file.
        document[putNewWindowsName] = putNewWindowsWhereLastSnapped_;
    }
    file_->write(document);
}

// Lets several changes share one write: hold, change three options, release, and the file is
// written once. The hold is a plain flag and not a count, so the first release ends it however
// often it was set.
void AppSettings::setSavesHeld(bool held) {
    savesHeld_ = held;
    // A release with nothing changed writes nothing. Holding again keeps the mark of an earlier
    // change.
    if (held || !changedWhileHeld_) return;
    changedWhileHeld_ = false;
    // Must come after `savesHeld_` is cleared, or save would only set the mark again.
    save();
}

template <typename T>
void AppSettings::assign(T& field, const T& value, void (AppSettings::*changed)()) {
    // An equal value causes neither a signal nor a write. This also ends the loop when a slot sets
    // the option to the value it was just told about.
    if (field == value) return;
    field = value;
    // Slots run after the field is set, so they read the new value. With directly connected slots,
    // an option they change in turn is saved by its own call, and the save below writes the state
    // they leave.
    emit(this->*changed)();
    save();
}

const std::string& AppSettings::modifierKey() const { return modifierKey_; }
bool AppSettings::fallbackToPreviousSize() const { return fallbackToPreviousSize_; }
bool AppSettings::onlyFallbackToPreviousSizeWithUserEvent() const {
    return onlyFallbackToPreviousSizeWithUserEvent_;
}
bool AppSettings::selectPerDesktopLayout() const { return selectPerDesktopLayout_; }
bool AppSettings::prioritizeCenterToSnap() const { return prioritizeCenterToSnap_; }
bool AppSettings::shakeToSnap() const { return shakeToSnap_; }
double AppSettings::shakeAccelerationThreshold() const { return shakeAccelerationThreshold_; }
int AppSettings::sectionSpacing() const { return sectionSpacing_; }
const std::string& AppSettings::spanModifierKey() const { return spanModifierKey_; }

void AppSettings::setModifierKey(const std::string& value) {
    assign(modifierKey_, value, &AppSettings::modifierKeyChanged);
}
void AppSettings::setFallbackToPreviousSize(bool value) {
    assign(fallbackToPreviousSize_, value, &AppSettings::fallbackToPreviousSizeChanged);
}
void AppSettings::setOnlyFallbackToPreviousSizeWithUserEvent(bool value) {
    assign(onlyFallbackToPreviousSizeWithUserEvent_, value,
           &AppSettings::onlyFallbackToPreviousSizeWithUserEventChanged);
}
void AppSettings::setSelectPerDesktopLayout(bool value) {
    assign(selectPerDesktopLayout_, value, &AppSettings::selectPerDesktopLayoutChanged);
}
void AppSettings::setPrioritizeCenterToSnap(bool value) {
    assign(prioritizeCenterToSnap_, value, &AppSettings::prioritizeCenterToSnapChanged);
}
void AppSettings::setShakeToSnap(bool value) {
    assign(shakeToSnap_, value, &AppSettings::shakeToSnapChanged);
}
void AppSettings::setShakeAccelerationThreshold(double value) {
    assign(shakeAccelerationThreshold_, value, &AppSettings::shakeAccelerationThresholdChanged);
}
void AppSettings::setSpanModifierKey(const std::string& value) {
    assign(spanModifierKey_, value, &AppSettings::spanModifierKeyChanged);
}

void AppSettings::setSectionSpacing(int value) {
    // A value outside the range is moved to the nearest end, so -5 becomes 0. The same number in
    // the file is an error instead, which makes readFields reject the whole document.
    assign(sectionSpacing_, std::clamp(value, 0, maximumSectionSpacing),
           &AppSettings::sectionSpacingChanged);
}

const std::vector<std::string>& AppSettings::excludedApplications() const {
    return excludedApplications_;
}
bool AppSettings::isExcludedApplication(const std::string& name) const {
    // The name must match exactly, including case. An empty name matches nothing, so a window
    // whose application is unknown does not count as excluded.
    return !name.empty() && std::find(excludedApplications_.begin(), excludedApplications_.end(),
                                      name) != excludedApplications_.end();
}
void AppSettings::addExcludedApplication(const std::string& name) {
    if (name.empty() || isExcludedApplication(name)) return;
    // The change is made on a copy because assign compares it with the current list. Had the name
    // been added to the member directly, the two would be equal and neither signal nor save would
    // follow.
    std::vector<std::string> names = excludedApplications_;
    names.push_back(name);
    assign(excludedApplications_, names, &AppSettings::excludedApplicationsChanged);
}
void AppSettings::removeExcludedApplication(const std::string& name) {
    std::vector<std::string> names = excludedApplications_;
    // For a name that is not in the list the copy stays equal, and assign then does nothing.
    std::erase(names, name);
    assign(excludedApplications_, names, &AppSettings::excludedApplicationsChanged);
}
bool AppSettings::putNewWindowsWhereLastSnapped() const { return putNewWindowsWhereLastSnapped_; }
void AppSettings::setPutNewWindowsWhereLastSnapped(bool value) {
    assign(putNewWindowsWhereLastSnapped_, value,
           &AppSettings::putNewWindowsWhereLastSnappedChanged);
}

// No value means that no modifier is chosen, which differs from a mask with no bits. The setters
// and the file accept any text, so an unlisted one ends at the last line and counts as Control.
std::optional<ModifierFlags> AppSettings::modifierMask(const std::string& modifierKey) {
    if (modifierKey == "None") return std::nullopt;
    if (modifierKey == "Command") return modifierSuper;
    if (modifierKey == "Option") return modifierAlt;
    if (modifierKey == "Shift") return modifierShift;
    return modifierControl;
}

}  // namespace zelvaro
