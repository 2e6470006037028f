#pragma once

#include <sys/types.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QRect>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProbeEvents.h"
#include "support/gnome/GnomeShellSession.h"
#include "support/gnome/RemoteDesktopInput.h"
#include "support/gnome/ShellTestClient.h"

namespace zelvaro::bench {

// A headless GNOME Shell with Zelvaro's extension, the test helper and the benchmark probe,
// one window to drag, and Zelvaro started and ended on demand. Input goes in as a user's,
// through the shell's remote-desktop interface.
class GnomeBenchRig {
  public:
    struct Config {
        std::filesystem::path zelvaro;
        std::filesystem::path extensionDir;
        std::filesystem::path testExtensionDir;
        std::filesystem::path probeDir;
        std::string appId;
        // The layout, as UserLayouts.json holds it.
        std::string layouts;
    };

    explicit GnomeBenchRig(const Config& config);
    ~GnomeBenchRig();
    GnomeBenchRig(const GnomeBenchRig&) = delete;
    GnomeBenchRig& operator=(const GnomeBenchRig&) = delete;

    // Why the rig is unusable; empty when it is fine.
    const std::string& failure() const { return failure_; }

    bool startZelvaro();
    void stopZelvaro();
    bool zelvaroRunning() const { return zelvaro_ != nullptr; }
    pid_t zelvaroPid() const;
    pid_t shellPid() const { return session_->shellPid(); }

    // Starts a client and waits until its window is placed and shown.
    std::optional<gnometest::ShellTestClient::Window> startWindow(
        const std::vector<std::string>& argv, bool wayland);

    gnometest::ShellTestClient& shell() { return *shell_; }
    gnometest::RemoteDesktopInput& input() { return *input_; }
    ProbeEvents& events() { return events_; }
    QDBusMessage probe(const char* method, const QList<QVariant>& arguments = {});
    // Zelvaro's sections in the stage now.
    int sectionsShown();
    // Puts the window on `frame` and waits until the shell has it there.
    bool resetFrame(std::uint64_t id, const QRect& frame);
    const std::filesystem::path& folder() const { return session_->root(); }
    void keepLogs() { session_->keepLogs(); }

  private:
    Config config_;
    std::string failure_;
    std::unique_ptr<gnometest::GnomeShellSession> session_;
    QDBusConnection bus_{QString()};
    std::unique_ptr<gnometest::RemoteDesktopInput> input_;
    std::unique_ptr<gnometest::ShellTestClient> shell_;
    ProbeEvents events_;
    std::unique_ptr<x11test::ChildProcess> zelvaro_;
    std::vector<std::unique_ptr<x11test::ChildProcess>> clients_;
};

// Now on the monotonic clock the probe uses, in microseconds.
std::int64_t monotonicMicros();

}  // namespace zelvaro::bench
