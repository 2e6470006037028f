#include "platform/x11/X11InputEvents.h"

#include <xcb/xinput.h>
// xkb.h names a struct member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "platform/x11/X11EventMonitors.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

void X11InputEvents::operator()(const xcb_generic_event_t& event) const {
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == XCB_GE_GENERIC && connection_->hasXInput22()) {
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
        if (generic.extension != connection_->xinputOpcode()) return;
        // A raw release has the layout of a raw press.
        const auto& raw = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
        switch (generic.event_type) {
            case XCB_INPUT_RAW_BUTTON_PRESS:
                monitors_->buttonChanged(raw, true);
                return;
            case XCB_INPUT_RAW_BUTTON_RELEASE:
                monitors_->buttonChanged(raw, false);
                return;
            case XCB_INPUT_RAW_MOTION:
                monitors_->pointerMoved();
                return;
            default:
                return;
        }
    }
    // Every XKB event names its XKB type in the byte after the response type.
    if (connection_->hasXkb() && type == connection_->xkbFirstEvent() &&
        event.pad0 == XCB_XKB_STATE_NOTIFY) {
        monitors_->stateChanged(reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event));
    }
}

}  // namespace zelvaro
