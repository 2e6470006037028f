/*
 * Builds the X11 services over two connections to the same display and wires them together. Events
 * of the main connection go to the screens, observer, window server, spaces and selection watches;
 * those of the input connection go to the monitors, whose drag handlers call the window server.
 * The services hold references to one another and the handlers capture this, so both the order of
 * construction and its reverse in the destructor matter. fill lends bare pointers, which are good
 * only while the backend lives.
 */
#include "platform/x11/X11Backend.h"

#include "platform/x11/X11ActiveWindow.h"
#include "platform/x11/X11DesktopSpaces.h"
#include "platform/x11/X11EventMonitors.h"
#include "platform/x11/X11InputEvents.h"
#include "platform/x11/X11NativeWindowLayer.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11SelectionWatch.h"
#include "platform/x11/X11SessionSupport.h"
#include "platform/x11/X11UnmapHold.h"
#include "platform/x11/X11WindowEvents.h"
#include "platform/x11/X11WindowGeometry.h"
#include "platform/x11/X11WindowObserver.h"
#include "platform/x11/X11WindowServer.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

// Members are initialised in the order the header declares them, whatever the order of this list.
// Each service is given references to members declared before it, so moving a declaration can hand
// one an object that is not made yet.
X11Backend::X11Backend(const char* displayName, double devicePixelRatio)
    : connection_(std::make_unique<XcbConnection>(displayName)),
      inputConnection_(std::make_unique<XcbConnection>(displayName)),
      geometry_(std::make_unique<X11WindowGeometry>(*connection_)),
      screens_(std::make_unique<X11Screens>(*connection_, *geometry_, devicePixelRatio)),
      pointer_(std::make_unique<X11Pointer>(*connection_, *screens_)),
      observer_(std::make_unique<X11WindowObserver>(*connection_, *pointer_)),
      windowServer_(std::make_unique<X11WindowServer>(*connection_, *geometry_, *screens_,
                                                      *pointer_, *observer_)),
      monitors_(std::make_unique<X11EventMonitors>(*inputConnection_, *connection_, *pointer_)),
      spaces_(std::make_unique<X11DesktopSpaces>(*connection_)),
      sessionSupport_(std::make_unique<X11SessionSupport>(*connection_)),
      compositor_(std::make_unique<X11SelectionWatch>(*connection_, "_NET_WM_CM_S")),
      trayHost_(std::make_unique<X11SelectionWatch>(*connection_, "_NET_SYSTEM_TRAY_S")),
      activeWindow_(std::make_unique<X11ActiveWindow>(*connection_)),
      unmapHold_(std::make_shared<X11UnmapHold>()) {
    connection_->setEventHandler(X11WindowEvents(
        *connection_, *screens_, *observer_, *windowServer_, *spaces_, *compositor_, *trayHost_));
    inputConnection_->setEventHandler(X11InputEvents(*inputConnection_, *monitors_));
    // One loss, one report: the main connection's handler tells it, whichever socket closes
    // first.
    inputConnection_->setConnectionLostHandler([this] { connection_->readNow(); });
    // Events on two sockets have no order between them; this lets the observer have the input
    // connection's events processed when it needs them.
    observer_->setInputCatchUp([this] { inputConnection_->processEvents(); });
    monitors_->setDragHandlers([this] { windowServer_->pointerMoved(); },
                               [this] { windowServer_->primaryReleased(); });
    // The other half of the loop: the window server switches motion following on and off, and the
    // monitors report moves and the release back to it.
    windowServer_->setPointerFollowing([this](bool on) { monitors_->followMotion(on); });
    windowServer_->setUnmapHold(unmapHold_.get());
}

// The services go first: they hold references to the connection.
X11Backend::~X11Backend() {
    // The window server has only a bare pointer to the hold, so it is cleared while both still
    // exist.
    windowServer_->setUnmapHold(nullptr);
    // Users go before what they use: the window server, for one, before the observer, pointer,
    // screens and geometry it was given.
    activeWindow_.reset();
    trayHost_.reset();
    compositor_.reset();
    sessionSupport_.reset();
    spaces_.reset();
    monitors_.reset();
    windowServer_.reset();
    observer_.reset();
    pointer_.reset();
    screens_.reset();
    geometry_.reset();
    inputConnection_.reset();
    connection_.reset();
}

bool X11Backend::isConnected() const { return connection_->isConnected(); }

void X11Backend::fill(Platform& platform) {
    platform.screens = screens_.get();
    platform.pointer = pointer_.get();
    platform.windows = windowServer_.get();
    platform.windowEvents = observer_.get();
    platform.monitors = monitors_.get();
    platform.spaces = spaces_.get();
    platform.session = sessionSupport_.get();
    platform.activeWindow = activeWindow_.get();
}

bool X11Backend::compositorRunning() const { return compositor_->isRunning(); }

std::unique_ptr<NativeWindowLayer> X11Backend::nativeWindowLayer() {
    return X11NativeWindowLayer::ofQt(unmapHold_);
}

void X11Backend::onCompositorChange(std::function<void(bool running)> handler) {
    compositor_->onChange(std::move(handler));
}

void X11Backend::onTrayHostChange(std::function<void(bool running)> handler) {
    trayHost_->onChange(std::move(handler));
}

}  // namespace zelvaro
