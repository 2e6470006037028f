#pragma once

#include <memory>

#include "platform/DesktopBackend.h"

namespace zelvaro {

class XcbConnection;
class X11WindowGeometry;
class X11Screens;
class X11Pointer;
class X11WindowServer;
class X11WindowObserver;
class X11EventMonitors;
class X11DesktopSpaces;
class X11SessionSupport;
class X11SelectionWatch;
class X11ActiveWindow;
class X11UnmapHold;

// The X11 desktop services on one connection of their own. Needs a QCoreApplication (or a
// subclass) to exist: events are read through its event loop. `devicePixelRatio` is the
// number of X pixels per point (the application passes qApp's devicePixelRatio()).
// Without an X server every service answers with nothing and the session counts as unsupported.
class X11Backend : public DesktopBackend {
  public:
    explicit X11Backend(const char* displayName = nullptr, double devicePixelRatio = 1.0);
    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    bool isConnected() const;
    // Fills the services this backend provides (screens, pointer, windows, window events,
    // monitors, spaces, session support, the active window) into `platform`, leaving the
    // others as they are.
    void fill(Platform& platform) override;
    // The compositing manager of the connection's screen, for Zelvaro's own Qt windows.
    bool compositorRunning() const override;
    void onCompositorChange(std::function<void(bool running)> handler) override;
    void onTrayHostChange(std::function<void(bool running)> handler) override;
    // Qt's own X connection's layer: click-through, server-side pictures, badge windows.
    std::unique_ptr<NativeWindowLayer> nativeWindowLayer() override;

    XcbConnection& connection() { return *connection_; }
    // The connection the global input monitors read on, never held off.
    XcbConnection& inputConnection() { return *inputConnection_; }
    X11Screens& screens() { return *screens_; }
    X11Pointer& pointer() { return *pointer_; }
    X11WindowServer& windowServer() { return *windowServer_; }
    X11WindowObserver& windowObserver() { return *observer_; }
    X11EventMonitors& monitors() { return *monitors_; }
    X11DesktopSpaces& spaces() { return *spaces_; }
    X11SessionSupport& sessionSupport() { return *sessionSupport_; }

  private:
    std::unique_ptr<XcbConnection> connection_;
    std::unique_ptr<XcbConnection> inputConnection_;
    std::unique_ptr<X11WindowGeometry> geometry_;
    std::unique_ptr<X11Screens> screens_;
    std::unique_ptr<X11Pointer> pointer_;
    std::unique_ptr<X11WindowObserver> observer_;
    std::unique_ptr<X11WindowServer> windowServer_;
    std::unique_ptr<X11EventMonitors> monitors_;
    std::unique_ptr<X11DesktopSpaces> spaces_;
    std::unique_ptr<X11SessionSupport> sessionSupport_;
    std::unique_ptr<X11SelectionWatch> compositor_;
    std::unique_ptr<X11SelectionWatch> trayHost_;
    std::unique_ptr<X11ActiveWindow> activeWindow_;
    // Shared with the native layer of Zelvaro's windows, which may outlive the backend.
    std::shared_ptr<X11UnmapHold> unmapHold_;
};

}  // namespace zelvaro
