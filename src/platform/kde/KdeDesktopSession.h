#pragma once

#include <string>

#include "platform/DesktopBackend.h"

namespace zelvaro {

// A Plasma session on Wayland, where KWin serves Zelvaro through its script.
class KdeDesktopSession : public DesktopSession {
  public:
    // The session this environment names: XDG_CURRENT_DESKTOP holds KDE and WAYLAND_DISPLAY
    // names a display.
    static bool isKdeWaylandSession();
    // The installed script's main file, else the one in the source tree of this build.
    static std::string scriptFile();

    std::string displayName() const override;
    // Asks Qt for wayland unless QT_QPA_PLATFORM names a platform.
    std::optional<std::string> prepareApplication() override;
    std::unique_ptr<DesktopBackend> connect(std::string& error) override;
};

}  // namespace zelvaro
