#pragma once

#include "platform/WindowEventSource.h"

namespace zelvaro {

struct GnomeWindow;

// Window notifications from the extension: a move per step of a drag (and per move or
// resize otherwise), a window gone, a process's first window as a launch.
class GnomeWindowEvents : public WindowEventSource {
  public:
    void startObserving(Handlers handlers) override;
    void windowMoved(ClientWindow window);
    void windowRemoved(ClientWindow window, const std::string& title);
    void windowAdded(const GnomeWindow& window, bool newProcess);

    // How a launched application is named: its class and process id.
    static std::string describeApplication(const std::string& wmClass, std::uint32_t pid);

  private:
    Handlers handlers_;
    bool observing_ = false;
};

}  // namespace zelvaro
