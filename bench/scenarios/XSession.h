#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Subprocess.h"
#include "XConnection.h"

namespace zelvaro::bench {

// A private desktop: Xvfb (on a free display, kept from resetting), RandR monitors, Openbox
// and, on request, a system tray host. Everything it starts ends with it. Its folder holds
// the logs and the home, data and configuration folders of the programs run on it.
class XSession {
  public:
    struct Monitor {
        std::string name;
        XRect rect;
    };
    struct Options {
        std::int32_t width = 1440;
        std::int32_t height = 900;
        std::vector<Monitor> monitors;  // empty: the server's own single monitor
        bool trayHost = false;
    };

    XSession(const std::filesystem::path& folder, const Options& options);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& display() const { return display_; }
    const std::filesystem::path& folder() const { return folder_; }
    pid_t windowManagerPid() const { return windowManager_->pid(); }
    const std::vector<Monitor>& monitors() const { return monitors_; }
    XConnection& control() { return *control_; }
    // The environment of a program run on this desktop, with private home, data and
    // configuration folders and no session bus.
    std::map<std::string, std::optional<std::string>> environment() const;
    // Runs a helper program to its end; its exit status.
    int run(const std::vector<std::string>& argv);

  private:
    void startServer(const Options& options);
    std::filesystem::path writeOpenboxConfig() const;
    void setMonitors(const std::vector<Monitor>& monitors);

    std::filesystem::path folder_;
    std::string display_;
    std::vector<Monitor> monitors_;
    std::unique_ptr<Subprocess> server_;
    std::unique_ptr<XConnection> control_;
    std::unique_ptr<Subprocess> windowManager_;
    std::unique_ptr<Subprocess> trayHost_;
};

}  // namespace zelvaro::bench
