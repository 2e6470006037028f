#pragma once

#include <string>

#include "platform/WindowServer.h"

namespace zelvaro {

class GnomeShellLink;

// Other applications' windows, Wayland and XWayland alike, read from what the extension
// reported and placed through it. Error codes keep the X meanings: 3 no such window, 2 a
// value refused, 10 the request refused, 17 the shell did not answer.
class GnomeWindowServer : public WindowServer {
  public:
    static constexpr WindowErrorCode noSuchWindow = 3;
    static constexpr WindowErrorCode badValue = 2;
    static constexpr WindowErrorCode refused = 10;
    static constexpr WindowErrorCode noAnswer = 17;

    explicit GnomeWindowServer(GnomeShellLink& link) : link_(link) {}
    WindowNumberResult windowNumber(ClientWindow window) override;
    WindowBoundsResult windowBounds(ClientWindow window) override;
    SetFrameResult setFrame(ClientWindow window, const WindowRect& frame) override;
    WindowErrorCode setSize(ClientWindow window, Size size) override;
    // The WM class the shell reports: an X client's class, a Wayland client's app id.
    std::string applicationName(ClientWindow window) override;

  private:
    WindowErrorCode place(ClientWindow window, const WindowRect& frame);
    GnomeShellLink& link_;
};

}  // namespace zelvaro
