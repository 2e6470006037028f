#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/AutostartEntry.h"

namespace zelvaro {

// Starting Zelvaro at login through the desktop's XDG autostart folder: the entry
// $XDG_CONFIG_HOME/autostart/<application id>.desktop (default ~/.config) starts the program
// at login unless it says Hidden=true. The environment is read at every call.
class XdgAutostartEntry : public AutostartEntry {
  public:
    // `executable` is the program the entry starts; `applicationId` names the entry ("Zelvaro"
    // when empty).
    XdgAutostartEntry(std::string executable, std::string applicationId);

    // Enabled when the entry exists and is not hidden; notRegistered otherwise. An enabled
    // entry that starts another program (one run from a build folder, or an older install
    // elsewhere) is rewritten to start this one, unless this one runs from a build folder:
    // a developer's build never takes over the installed program's entry.
    AutostartStatus status() const override;
    std::optional<std::string> registerItem() override;
    // Removing an entry that is not there succeeds.
    std::optional<std::string> unregisterItem() override;

    std::filesystem::path entryPath() const;
    // The entry's Exec value starting `program`: the path as one quoted argument, escaped by
    // the Desktop Entry rules for quoted arguments, field codes and string values.
    static std::string execValue(const std::string& program);
    // The whole Exec value of the entry: `program` told that the session starts it, so that it
    // waits a little for the tray that the session starts beside it.
    static std::string execLine(const std::string& program);
    // The option that says so.
    static constexpr const char* atLoginOption = "--at-login";
    // The whole entry file.
    std::string entryText() const;
    // Whether `program` runs from a CMake build folder (one that holds CMakeCache.txt).
    static bool runsFromBuildFolder(const std::filesystem::path& program);

  private:
    std::optional<std::string> write() const;

    std::string executable_;
    std::string applicationId_;
};

}  // namespace zelvaro
