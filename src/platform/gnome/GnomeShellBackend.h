#pragma once

#include <QDBusConnection>
#include <memory>

#include "platform/DesktopBackend.h"
#include "platform/Platform.h"

namespace zelvaro {

class GnomeShellLink;
class GnomeScreens;
class GnomePointer;
class GnomeWindowServer;
class GnomeWindowEvents;
class GnomeEventMonitors;
class GnomeDesktopSpaces;
class GnomeActiveWindow;
class GnomeSessionSupport;
class GnomeSectionOverlay;
class GnomeWindowing;

// The GNOME desktop services, served by Zelvaro's GNOME Shell extension over the session
// bus. Needs a QCoreApplication: the bus is read through its event loop. `connection` must
// be the one that owns dev.zelvaro.Zelvaro; the backend connects when the extension and
// that name are both on the bus, and again whenever the extension comes back.
class GnomeShellBackend : public DesktopBackend {
  public:
    explicit GnomeShellBackend(QDBusConnection connection = QDBusConnection::sessionBus());
    ~GnomeShellBackend() override;
    GnomeShellBackend(const GnomeShellBackend&) = delete;
    GnomeShellBackend& operator=(const GnomeShellBackend&) = delete;

    // Whether the extension answers, with the interface version this program speaks.
    bool isConnected() const;
    // Fills the services this backend provides (screens, pointer, windows, window events,
    // monitors, spaces, session support, active window) into `platform`, leaving the
    // others as they are.
    void fill(Platform& platform) override;
    // The shell draws the overlay; the editor's windows are Qt's, placed by the extension
    // (GnomeWindowing). Made at the first call: it needs the Qt application.
    Windowing* windowing() override;
    // A GNOME session always composites: Zelvaro's Qt windows are translucent.
    bool compositorRunning() const override { return true; }
    void onCompositorChange(std::function<void(bool running)>) override {}
    // The extension puts the icon in the shell's own panel, which is always there.
    void onTrayHostChange(std::function<void(bool running)>) override {}
    // Qt does everything for its windows here.
    std::unique_ptr<NativeWindowLayer> nativeWindowLayer() override;

    GnomeShellLink& link() { return *link_; }
    // Not a service of the seam: the overlay's views draw through it.
    GnomeSectionOverlay& sectionOverlay() { return *overlay_; }

  private:
    std::unique_ptr<GnomeShellLink> link_;
    std::unique_ptr<GnomeScreens> screens_;
    std::unique_ptr<GnomePointer> pointer_;
    std::unique_ptr<GnomeWindowServer> windowServer_;
    std::unique_ptr<GnomeWindowEvents> windowEvents_;
    std::unique_ptr<GnomeEventMonitors> monitors_;
    std::unique_ptr<GnomeDesktopSpaces> spaces_;
    std::unique_ptr<GnomeActiveWindow> activeWindow_;
    std::unique_ptr<GnomeSessionSupport> sessionSupport_;
    std::unique_ptr<GnomeSectionOverlay> overlay_;
    std::unique_ptr<GnomeWindowing> windowing_;
};

}  // namespace zelvaro
