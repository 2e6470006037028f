#pragma once

#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/TemporaryFolder.h"
#include "support/x11/ChildProcess.h"

namespace zelvaro::gnometest {

// The command prefix that runs a program inside another system's root (a Debian 13 one for
// GNOME 48, say) sharing /tmp with this one; empty for this system. Every process a session
// starts goes through it: buses, gsettings, the shell and its clients.
void setDefaultSystemRoot(std::vector<std::string> enter);
const std::vector<std::string>& defaultSystemRoot();

// How long a test waits for the shell: a Wayland client takes its new size a few hundred
// milliseconds after a request, more on a busy machine.
inline constexpr std::chrono::milliseconds shellTimeout{8000};

// A real headless GNOME Shell with Zelvaro's extension and the test helper extension
// enabled, on a session bus of its own, in a private home and runtime folder. A stand-in
// system bus keeps the shell's login-manager code alive. Started by the constructor, which
// waits until the overview is hidden and the extension is on the bus; everything it started
// ends with it.
class GnomeShellSession {
  public:
    struct Options {
        std::filesystem::path extensionDir;      // the built zelvaro@zelvaro.dev
        std::filesystem::path testExtensionDir;  // zelvaro-test@zelvaro.dev
        // One virtual monitor each, in the shell's order.
        std::vector<std::string> virtualMonitors = {"1440x900"};
        // See setDefaultSystemRoot. The session's folder lies in /tmp, so its sockets and
        // files have the same paths inside and outside; the extensions are copied into it.
        std::vector<std::string> enterSystemRoot = defaultSystemRoot();
        // More extensions to enable, each a folder named by its uuid (a benchmark's probe).
        std::vector<std::filesystem::path> extraExtensions = {};
        // More settings made before the start: schema, key, value (mutter's experimental
        // features, say).
        std::vector<std::tuple<std::string, std::string, std::string>> settings = {};
    };

    explicit GnomeShellSession(const Options& options);
    ~GnomeShellSession();
    GnomeShellSession(const GnomeShellSession&) = delete;
    GnomeShellSession& operator=(const GnomeShellSession&) = delete;

    // Why the shell did not come up; empty when it did.
    const std::string& failure() const { return failure_; }
    const std::string& busAddress() const { return sessionAddress_; }
    // The shell's process; 0 when it did not start.
    pid_t shellPid() const { return shell_ ? shell_->pid() : 0; }
    // The session's private folder, removed at the end.
    const std::filesystem::path& root() const { return root_; }
    // A new connection to the shell's session bus under its own name.
    QDBusConnection connect(const QString& name) const;

    // A client of the shell: `wayland` as a Wayland client, else through Xwayland.
    std::unique_ptr<x11test::ChildProcess> startClient(const std::vector<std::string>& argv,
                                                       bool wayland);

    // A program of the session as a user's desktop starts it: both WAYLAND_DISPLAY and
    // DISPLAY set, with `extra` on top; its output read line by line.
    std::unique_ptr<x11test::ChildProcess> startProgram(
        const std::vector<std::string>& argv,
        const std::map<std::string, std::optional<std::string>>& extra = {});

    // The shell's log, standard output and error together, line by line.
    std::optional<x11test::ChildProcess::Line> waitForLog(const std::string& text,
                                                          std::size_t from = 0,
                                                          double timeoutMs = 5000);
    std::size_t logLines() { return shell_ ? shell_->lineCount() : 0; }
    // Lines of the log written so far that contain `text`.
    std::size_t countInLog(const std::string& text) const;
    const std::filesystem::path& logFile() const { return shellLog_; }
    // Leaves the logs on disk, for a look after a failure.
    void keepLogs() { folder_.keep(); }

  private:
    void start(const Options& options);
    std::map<std::string, std::optional<std::string>> environment() const;
    // `argv` as run inside the session's system root.
    std::vector<std::string> inSystemRoot(std::vector<std::string> argv) const;
    std::unique_ptr<x11test::ChildProcess> startBus(const std::string& socket,
                                                    std::string& address);

    TemporaryFolder folder_{"zelvaro-gnome"};
    std::filesystem::path root_;
    std::filesystem::path shellLog_;
    std::string sessionAddress_;
    std::string systemAddress_;
    std::string waylandDisplay_;
    std::string x11Display_;
    std::string failure_;
    std::vector<std::string> enterSystemRoot_;
    int programs_ = 0;
    std::unique_ptr<x11test::ChildProcess> systemBus_;
    std::unique_ptr<x11test::ChildProcess> sessionBus_;
    std::unique_ptr<x11test::ChildProcess> shell_;
};

}  // namespace zelvaro::gnometest
