#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/DesktopBackend.h"

namespace zelvaro {

// A GNOME session, Wayland or X11: Zelvaro's GNOME Shell extension is the backend, reached
// over the session bus. Zelvaro's ordinary windows are Wayland windows where the session
// is Wayland (Qt's wayland platform), X11 windows otherwise.
class GnomeDesktopSession : public DesktopSession {
  public:
    // Whether this environment is a GNOME session: XDG_CURRENT_DESKTOP names GNOME among
    // its desktops.
    static bool isCurrent();

    // The Wayland display where there is one, else the X display.
    std::string displayName() const override;
    // Asks Qt for wayland or xcb unless QT_QPA_PLATFORM names a platform.
    std::optional<std::string> prepareApplication() override;
    // Fails only without a session bus: an extension that does not answer yet leaves the
    // session unsupported until it does, and the backend connects then.
    std::unique_ptr<DesktopBackend> connect(std::string& error) override;
};

}  // namespace zelvaro
