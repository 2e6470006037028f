/*
 * Builds the GNOME services around one shared link and wires the link's events to them. A report
 * from the shell reaches the link, which updates its state and then calls the handlers set here,
 * and these pass it to the service concerned. The backend owns the services; the pointers it hands
 * out through fill() and windowing() stop being valid when it is destroyed.
 */
#include "platform/gnome/GnomeShellBackend.h"

#include <unistd.h>

#include "platform/gnome/GnomeActiveWindow.h"
#include "platform/gnome/GnomeDesktopSpaces.h"
#include "platform/gnome/GnomeEventMonitors.h"
#include "platform/gnome/GnomePointer.h"
#include "platform/gnome/GnomeScreens.h"
#include "platform/gnome/GnomeSectionOverlay.h"
#include "platform/gnome/GnomeSessionSupport.h"
#include "platform/gnome/GnomeShellLink.h"
#include "platform/gnome/GnomeWindowEvents.h"
#include "platform/gnome/GnomeWindowServer.h"
#include "platform/gnome/GnomeWindowing.h"
#include "platform/qt/NativeWindowLayer.h"

namespace zelvaro {

// The link is declared first in the class and so is made first: the services below take references
// to it or to its state.
GnomeShellBackend::GnomeShellBackend(QDBusConnection connection)
    : link_(std::make_unique<GnomeShellLink>(std::move(connection))),
      screens_(std::make_unique<GnomeScreens>(*link_)),
      pointer_(std::make_unique<GnomePointer>(*link_)),
      windowServer_(std::make_unique<GnomeWindowServer>(*link_)),
      windowEvents_(std::make_unique<GnomeWindowEvents>(link_->state(),
                                                        static_cast<std::uint32_t>(getpid()))),
      monitors_(std::make_unique<GnomeEventMonitors>()),
      spaces_(std::make_unique<GnomeDesktopSpaces>(*link_)),
      activeWindow_(
          std::make_unique<GnomeActiveWindow>(*link_, static_cast<std::uint32_t>(getpid()))),
      sessionSupport_(std::make_unique<GnomeSessionSupport>(*link_)),
      overlay_(std::make_unique<GnomeSectionOverlay>(*link_)) {
    GnomeShellLink::Events events;
    events.windowMoved = [this](ClientWindow w) { windowEvents_->windowMoved(w); };
    events.windowRemoved = [this](ClientWindow w, const std::string& title) {
        windowEvents_->windowRemoved(w, title);
    };
    events.windowAdded = [this](const GnomeWindow& w) {
        // Zelvaro's own windows (the panel, the editor) are no launched application.
        if (w.pid == static_cast<std::uint32_t>(getpid())) return;
        // Zelvaro's own pid never gets this far, so the state is asked here only about other
        // processes.
        windowEvents_->windowAdded(w, link_->state().isNewProcess(w.pid));
    };
    events.windowOpened = [this](ClientWindow w) { windowEvents_->windowShown(w); };
    events.grabEnded = [this] { monitors_->mouseUp(); };
    events.modifiersChanged = [this](ModifierFlags flags) { monitors_->modifiersChanged(flags); };
    events.monitorsChanged = [this] { screens_->notifyChanged(); };
    events.workspaceChanged = [this] { spaces_->notifyChanged(); };
    events.connectionChanged = [this](bool) {
        // A shell that comes back shows nothing; monitors may differ from before.
        overlay_->reset();
        screens_->notifyChanged();
    };
    // The link tries to connect in its own constructor, before any handler is set, so a connection
    // made there calls no connectionChanged; isConnected() tells of it.
    link_->setEvents(std::move(events));
}

// The services go first: they hold references to the link.
GnomeShellBackend::~GnomeShellBackend() {
    // Goes before the overlay and the screens, since it was given references to both as well as to
    // the link.
    windowing_.reset();
    overlay_.reset();
    sessionSupport_.reset();
    activeWindow_.reset();
    spaces_.reset();
    monitors_.reset();
    windowEvents_.reset();
    windowServer_.reset();
    pointer_.reset();
    screens_.reset();
    link_.reset();
}

bool GnomeShellBackend::isConnected() const { return link_->isConnected(); }

void GnomeShellBackend::fill(Platform& platform) {
    platform.screens = screens_.get();
    platform.pointer = pointer_.get();
    platform.windows = windowServer_.get();
    platform.windowEvents = windowEvents_.get();
    platform.monitors = monitors_.get();
    platform.spaces = spaces_.get();
    platform.session = sessionSupport_.get();
    platform.activeWindow = activeWindow_.get();
}

Windowing* GnomeShellBackend::windowing() {
    // Kept after the first call, so later calls return the same object.
    if (!windowing_) windowing_ = std::make_unique<GnomeWindowing>(*overlay_, *screens_, *link_);
    return windowing_.get();
}

std::unique_ptr<NativeWindowLayer> GnomeShellBackend::nativeWindowLayer() { return nullptr; }

}  // namespace zelvaro
