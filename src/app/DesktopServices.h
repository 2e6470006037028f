#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace zelvaro {

class DBusUserNotifier;
class DesktopBackend;
class DesktopSession;
class QtClock;
class OverlayViews;
class QtUrlOpener;
class QtWindowing;
class XdgAutostartEntry;

// The desktop services of the running program: the session's desktop backend for other
// applications' windows, screens, input and desktops, the Qt windowing layer for Zelvaro's
// own windows (unless the backend's compositor makes them), and the Qt-backed login items,
// address opener and clock. Lives as long as the program.
class DesktopServices {
  public:
    // Connects the session's backend; none, with `error` set to one line, when that fails.
    // Needs the QApplication.
    static std::unique_ptr<DesktopServices> connect(DesktopSession& session, std::string& error);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    const Platform& platform() const { return platform_; }
    // What the overlay's windows show: Qt's views, or figures where the backend's compositor
    // draws the sections.
    OverlayViews& overlayViews() const { return *views_; }
    // Installs the services as the process-wide platform and gives the layout store its
    // overlay factory, before any process-wide object is made.
    void install();
    // A handler called when a system tray starts or ends, where the backend can tell.
    void onTrayHostChange(std::function<void(bool running)> handler);

  private:
    DesktopServices();

    std::unique_ptr<DesktopBackend> backend_;
    std::unique_ptr<QtWindowing> windowing_;
    std::unique_ptr<OverlayViews> views_;
    std::unique_ptr<XdgAutostartEntry> autostart_;
    std::unique_ptr<QtUrlOpener> urls_;
    std::unique_ptr<QtClock> clock_;
    std::unique_ptr<DBusUserNotifier> notifier_;
    Platform platform_;
};

}  // namespace zelvaro
