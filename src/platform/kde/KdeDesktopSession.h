#pragma once

#include <string>

#include "platform/DesktopBackend.h"

namespace zelvaro {

// A Plasma session on Wayland, where KWin serves Zelvaro through its script.
class KdeDesktopSession : public DesktopSession {
  public:
    // The session this environment names: XDG_CURRENT_DESKTOP holds KDE and the session is
    // Wayland (XDG_SESSION_TYPE or WAYLAND_DISPLAY).
    static bool isKdeWaylandSession();
    // The installed script's main file, else the one in the source tree of this build.
    static std::string scriptFile();

    std::string displayName() const override;
    std::optional<std::string> prepareApplication() override;
    std::unique_ptr<DesktopBackend> connect(std::string& error) override;
};

}  // namespace zelvaro
