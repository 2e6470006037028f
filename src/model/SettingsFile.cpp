#include "model/SettingsFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <variant>

#include "model/JsonText.h"
#include "model/MessageText.h"
#include "model/TextFile.h"
#include "platform/Console.h"

namespace zelvaro {

SettingsFile::SettingsFile(const std::filesystem::path& folder)
    : UserData("Settings", "", "Settings.json", folder), path_(folder / "Settings.json") {
    // What a save killed half-way left; the file itself is whole, old or new.
    TextFile::removeStaleTemporaries(path_);
    load();
}

void SettingsFile::load() {
    document_ = nlohmann::ordered_json::object();
    // The defaults; the file comes with the first change. Anything else that is there, a
    // dangling link included, is read and refused if it cannot be.
    struct stat info {};
    if (::lstat(path_.c_str(), &info) != 0 && errno == ENOENT) return;
    auto result = TextFile::read(path_);
    if (auto* failure = std::get_if<TextFile::ReadError>(&result)) {
        refuse(failure->description);
        return;
    }
    nlohmann::ordered_json parsed;
    try {
        parsed = JsonText::parseOrdered(std::get<std::string>(result));
    } catch (const nlohmann::json::exception& failure) {
        refuse(path_.string() + ": " + failure.what());
        return;
    }
    if (!parsed.is_object()) {
        refuse(path_.string() + ": the settings must be an object, but are " + parsed.type_name());
        return;
    }
    document_ = std::move(parsed);
}

void SettingsFile::refuse(const std::string& description) {
    Console::printLine("Error loading settings: " + MessageText::oneLine(description));
    document_ = nlohmann::ordered_json::object();
    markUnreadable();
}

void SettingsFile::write(const nlohmann::ordered_json& document) {
    document_ = document;
    // Never a file the next start would refuse: indenting a large document of later
    // versions' fields can multiply its size, so past the limit it goes compact.
    std::string text;
    try {
        text = document.dump(2) + "\n";
        if (text.size() > TextFile::maximumSize) text = document.dump() + "\n";
    } catch (const nlohmann::json::exception& failure) {
        Console::printLine("Error saving settings: " + MessageText::oneLine(failure.what()));
        return;
    }
    if (text.size() > TextFile::maximumSize) {
        Console::printLine("Error saving settings: " + path_.string() + " would hold " +
                           std::to_string(text.size()) + " bytes, more than the " +
                           std::to_string(TextFile::maximumSize) + " that are read");
        return;
    }
    setData(std::move(text));
    save();
}

}  // namespace zelvaro
