#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/DesktopBackend.h"

namespace zelvaro {

// An X11 session: the display named by $DISPLAY, Qt on xcb and the X11 backend.
class X11DesktopSession : public DesktopSession {
  public:
    std::string displayName() const override;
    // Asks Qt for xcb unless QT_QPA_PLATFORM names another platform, and with xcb whether
    // the X display answers.
    std::optional<std::string> prepareApplication() override;
    // Needs the QApplication: the backend takes its device pixel ratio.
    std::unique_ptr<DesktopBackend> connect(std::string& error) override;
};

}  // namespace zelvaro
