/*
 * Routes each event read on the window-notification connection to the components that track what
 * it changes. Core events are matched by number in a switch and return there; what falls through
 * is compared with the event numbers the server assigned to RandR and XFixes. Handlers run one
 * after another within the call, so a later one sees what an earlier one has just stored. A
 * selection event type of 0 matches nothing.
 */
#include "platform/x11/X11WindowEvents.h"

#include <xcb/randr.h>
#include <xcb/xfixes.h>

#include "platform/x11/X11DesktopSpaces.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11SelectionWatch.h"
#include "platform/x11/X11WindowObserver.h"
#include "platform/x11/X11WindowServer.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

namespace {
// The cast checks nothing, so the caller must have matched the type first. The result refers to
// the event in place and lives no longer than it does.
template <class Event>
const Event& as(const xcb_generic_event_t& event) {
    return reinterpret_cast<const Event&>(event);
}
}  // namespace

void X11WindowEvents::operator()(const xcb_generic_event_t& event) const {
    // The top bit marks an event that a client sent with SendEvent. Without the mask such a
    // ConfigureNotify would have type 150 (128 + 22) and match no case.
    const std::uint8_t type = event.response_type & 0x7f;
    switch (type) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto& e = as<xcb_configure_notify_event_t>(event);
            screens_->configured(e);
            observer_->configured(e);
            windowServer_->configured(e);
            return;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& e = as<xcb_property_notify_event_t>(event);
            screens_->propertyChanged(e);
            observer_->propertyChanged(e);
            windowServer_->propertyChanged(e);
            spaces_->propertyChanged(e);
            return;
        }
        case XCB_MAP_NOTIFY:
            observer_->mapped(as<xcb_map_notify_event_t>(event));
            return;
        // The three below name the window in the same place.
        case XCB_UNMAP_NOTIFY:
            observer_->unmapped(as<xcb_unmap_notify_event_t>(event));
            windowServer_->forget(as<xcb_unmap_notify_event_t>(event).window);
            return;
        case XCB_REPARENT_NOTIFY:
            observer_->reparented(as<xcb_reparent_notify_event_t>(event));
            windowServer_->forget(as<xcb_reparent_notify_event_t>(event).window);
            return;
        case XCB_DESTROY_NOTIFY:
            observer_->destroyed(as<xcb_destroy_notify_event_t>(event));
            windowServer_->destroyed(as<xcb_destroy_notify_event_t>(event).window);
            return;
        default:
            break;
    }
    // Extensions' events take the numbers the server gave them.
    if (connection_->hasRandr15() &&
        (type == connection_->randrFirstEvent() + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
         type == connection_->randrFirstEvent() + XCB_RANDR_NOTIFY)) {
        // The two RandR codes are offsets 0 and 1, so with a first event of 89 the types 89 and 90
        // arrive here.
        screens_->layoutChanged();
    } else if (compositor_->selectionEventType() != 0 &&
               type == compositor_->selectionEventType()) {
        // Both watch on this connection, with the same event type; each takes its selection's.
        compositor_->selectionChanged(as<xcb_xfixes_selection_notify_event_t>(event));
        trayHost_->selectionChanged(as<xcb_xfixes_selection_notify_event_t>(event));
    }
}

}  // namespace zelvaro
