#pragma once

#include <xcb/xcb.h>

namespace zelvaro {

class XcbConnection;
class X11Screens;
class X11WindowObserver;
class X11WindowServer;
class X11DesktopSpaces;
class X11SelectionWatch;

// The dispatch table of the window-notification connection: for each event type, the
// components that handle it, in the order they do. The order matters where one reads what
// another keeps: the observer has a frame's new place before the window server's kept
// readings are checked against it, and both follow a configure after the monitors have.
class X11WindowEvents {
  public:
    X11WindowEvents(const XcbConnection& connection, X11Screens& screens,
                    X11WindowObserver& observer, X11WindowServer& windowServer,
                    X11DesktopSpaces& spaces, X11SelectionWatch& compositor,
                    X11SelectionWatch& trayHost)
        : connection_(&connection),
          screens_(&screens),
          observer_(&observer),
          windowServer_(&windowServer),
          spaces_(&spaces),
          compositor_(&compositor),
          trayHost_(&trayHost) {}

    void operator()(const xcb_generic_event_t& event) const;

  private:
    const XcbConnection* connection_;
    X11Screens* screens_;
    X11WindowObserver* observer_;
    X11WindowServer* windowServer_;
    X11DesktopSpaces* spaces_;
    X11SelectionWatch* compositor_;
    X11SelectionWatch* trayHost_;
};

}  // namespace zelvaro
