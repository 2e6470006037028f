#include "model/UserData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <variant>

#include "model/MessageText.h"
#include "model/TextFile.h"
#include "platform/Console.h"
#include "platform/StandardFolders.h"
#include "platform/UserNotifier.h"

#ifndef ZELVARO_APP_ID
#define ZELVARO_APP_ID ""
#endif

namespace zelvaro {

namespace {

std::string applicationFolderName() {
    std::string id = ZELVARO_APP_ID;
    return id.empty() ? std::string("Zelvaro") : id;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Makes the folder with its parents when nothing is there, each one it makes readable by
// the user alone, as the XDG rules ask (folders already there keep their modes); the
// error's description on failure.
std::optional<std::string> ensureFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::exists(folder, error)) return std::nullopt;
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            return made.string() + ": " + std::generic_category().message(errno);
        }
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return folder.string() + ": " + std::generic_category().message(ENOTDIR);
    }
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
    return StandardFolders::data() / applicationFolderName();
}

std::filesystem::path UserData::configFolder() {
    return StandardFolders::config() / applicationFolderName();
}

void UserData::initialize() {
    if (auto error = ensureFolder(folder_)) {
        Console::printLine("Error creating config directory: " + MessageText::oneLine(*error));
    }
    // What a save killed half-way left; the file itself is whole, old or new.
    TextFile::removeStaleTemporaries(filePath_);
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
        markUnreadable();
        return;
    }
    data_ = std::move(std::get<std::string>(result));
    keepBeforeReplacing_ = false;
}

void UserData::markUnreadable() {
    keepBeforeReplacing_ = true;
    UserNotifier::notifyUser("Zelvaro cannot read " + fileName_,
                             filePath_.string() +
                                 " could not be read, so Zelvaro uses its defaults. The file "
                                 "is kept as it is; before Zelvaro saves, it is kept aside as " +
                                 fileName_ + ".unreadable-<time>.");
}

void UserData::reportFailedSave(const std::string& reason) const {
    UserNotifier::notifyUser("Zelvaro cannot save " + fileName_,
                             reason +
                                 ". The file keeps what it had; the changes last only while "
                                 "Zelvaro runs.");
}

bool UserData::keepUnreadableFile() {
    // Moved, not copied: a rename needs no permission to read the file, works for a folder
    // and costs nothing for a large file. A regular file behind a link is moved within its
    // own folder, so that the link stays and is written through; anything else (a pipe, a
    // device, a folder, or a link to one) is moved from the data folder itself.
    struct stat info {};
    if (::lstat(filePath_.c_str(), &info) != 0) return true;
    std::filesystem::path keep = filePath_;
    if (S_ISLNK(info.st_mode)) {
        const std::filesystem::path target = TextFile::resolveLinks(filePath_);
        if (::lstat(target.c_str(), &info) != 0) return true;  // a dangling link loses nothing
        if (S_ISREG(info.st_mode)) keep = target;
    }
    const std::string base = keep.filename().string() + ".unreadable-" + timestamp();
    const std::filesystem::path folder = keep.parent_path();
    std::filesystem::path aside = folder / base;
    std::error_code error;
    for (int counter = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, error));
         ++counter) {
        aside = folder / (base + "-" + std::to_string(counter));
    }
    std::filesystem::rename(keep, aside, error);
    if (error) {
        Console::printLine("Error saving user data: the unreadable file could not be kept: " +
                           MessageText::oneLine(aside.string() + ": " + error.message()));
        reportFailedSave(filePath_.string() + " could not be read nor kept aside as " +
                         aside.string() + " (" + error.message() + ")");
        return false;
    }
    Console::printLine("Kept unreadable file as " + MessageText::oneLine(aside.string()));
    UserNotifier::notifyUser("Zelvaro kept an unreadable " + fileName_,
                             filePath_.string() + " could not be read; it is kept as " +
                                 aside.string() + ", and a new " + fileName_ +
                                 " holds Zelvaro's data.");
    return true;
}

void UserData::save() {
    if (auto error = ensureFolder(folder_)) {
        Console::printLine("Error creating directory: " + MessageText::oneLine(*error));
        reportFailedSave(*error);
        return;
    }
    if (keepBeforeReplacing_) {
        if (!keepUnreadableFile()) return;
        keepBeforeReplacing_ = false;
    }
    if (auto error = TextFile::replace(filePath_, data_)) {
        Console::printLine("Error saving user data: " + MessageText::oneLine(*error));
        reportFailedSave(*error);
    }
}

}  // namespace zelvaro
