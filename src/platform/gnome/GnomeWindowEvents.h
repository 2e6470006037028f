#pragma once

#include <cstdint>
#include <set>

#include "platform/WindowEventSource.h"

namespace zelvaro {

class GnomeShellState;
struct GnomeWindow;

// Window notifications from the extension: a move per step of a drag (and per move or
// resize otherwise), a window gone, a process's first window as a launch, and the first
// showing of a normal window added since observation began as its opening.
class GnomeWindowEvents : public WindowEventSource {
  public:
    // `ownPid`: Zelvaro's, whose windows are no application's to offer.
    GnomeWindowEvents(const GnomeShellState& state, std::uint32_t ownPid)
        : state_(state), ownPid_(ownPid) {}

    void startObserving(Handlers handlers) override;
    // The WM classes (or Wayland app ids) of the windows the shell reported.
    std::vector<std::string> applicationNames() const override;
    void windowMoved(ClientWindow window);
    void windowRemoved(ClientWindow window, const std::string& title);
    void windowAdded(const GnomeWindow& window, bool newProcess);
    void windowShown(ClientWindow window);

    // How a launched application is named: its class and process id.
    static std::string describeApplication(const std::string& wmClass, std::uint32_t pid);

  private:
    const GnomeShellState& state_;
    std::uint32_t ownPid_;
    Handlers handlers_;
    bool observing_ = false;
    // Added while observing and not shown yet.
    std::set<ClientWindow> added_;
};

}  // namespace zelvaro
