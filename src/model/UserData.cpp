#include "model/UserData.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <system_error>
#include <variant>

#include "model/MessageText.h"
#include "model/TextFile.h"
#include "platform/Console.h"

#ifndef ZELVARO_APP_ID
#define ZELVARO_APP_ID ""
#endif

namespace zelvaro {

namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
        return entry->pw_dir;
    }
    return "/";
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Makes the folder with its parents when nothing is there; the error's description on
// failure.
std::optional<std::string> ensureFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::exists(folder, error)) return std::nullopt;
    std::filesystem::create_directories(folder, error);
    if (error) return folder.string() + ": " + error.message();
    return std::nullopt;
}

}  // namespace

UserData::UserData(std::string name, std::string defaultData, std::string fileName,
                   std::filesystem::path folder)
    : name_(std::move(name)),
      data_(std::move(defaultData)),
      fileName_(std::move(fileName)),
      folder_(std::move(folder)),
      filePath_(folder_ / fileName_) {}

std::filesystem::path UserData::defaultFolder() {
    std::filesystem::path base;
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        base = homeFolder() / ".local" / "share";
    }
    std::string id = ZELVARO_APP_ID;
    return base / (id.empty() ? std::string("Zelvaro") : id);
}

void UserData::initialize() {
    if (auto error = ensureFolder(folder_)) {
        Console::printLine("Error creating config directory: " + MessageText::oneLine(*error));
    }
    load();
}

void UserData::load() {
    std::error_code error;
    const bool present = std::filesystem::exists(filePath_, error);
    if (!present && !error) {
        keepBeforeReplacing_ = false;
        Console::printLine("File doesn't exist, creating it with default data");
        save();
        return;
    }
    auto result = TextFile::read(filePath_);
    if (auto* failure = std::get_if<TextFile::ReadError>(&result)) {
        Console::printLine("Error loading user data: " +
                           MessageText::oneLine(failure->description));
        keepBeforeReplacing_ = true;
        return;
    }
    data_ = std::move(std::get<std::string>(result));
    keepBeforeReplacing_ = false;
}

bool UserData::keepUnreadableFile() {
    std::error_code error;
    if (!std::filesystem::exists(filePath_, error)) return true;
    const std::string base = fileName_ + ".unreadable-" + timestamp();
    std::filesystem::path copy = folder_ / base;
    for (int counter = 2; std::filesystem::exists(copy, error); ++counter) {
        copy = folder_ / (base + "-" + std::to_string(counter));
    }
    std::filesystem::copy_file(filePath_, copy, std::filesystem::copy_options::none, error);
    if (error) {
        Console::printLine("Error saving user data: the unreadable file could not be kept: " +
                           MessageText::oneLine(copy.string() + ": " + error.message()));
        return false;
    }
    Console::printLine("Kept unreadable file as " + MessageText::oneLine(copy.string()));
    return true;
}

void UserData::save() {
    if (auto error = ensureFolder(folder_)) {
        Console::printLine("Error creating directory: " + MessageText::oneLine(*error));
        return;
    }
    if (keepBeforeReplacing_) {
        if (!keepUnreadableFile()) return;
        keepBeforeReplacing_ = false;
    }
    if (auto error = TextFile::replace(filePath_, data_)) {
        Console::printLine("Error saving user data: " + MessageText::oneLine(*error));
    }
}

}  // namespace zelvaro
