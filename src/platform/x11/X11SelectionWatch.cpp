/*
 * Tracks whether a selection has an owner and tells a single handler when that flips. The
 * constructor finds the selection's atom, subscribes to its XFixes events on the root window and
 * reads the current owner. From then on selectionChanged reduces each matching event to an owner
 * window, and ownerChanged turns that into the running state.
 */
#include "platform/x11/X11SelectionWatch.h"

#include <xcb/xfixes.h>

#include <cstring>
#include <string>

#include "platform/x11/XcbConnection.h"

namespace zelvaro {

X11SelectionWatch::X11SelectionWatch(XcbConnection& connection, const std::string& prefix)
    : connection_(connection) {
    if (!connection_.isConnected()) return;
    xcb_connection_t* c = connection_.get();
    const std::string name = prefix + std::to_string(connection_.screenNumber());
    // The 0 asks the server to create the atom if nobody has yet, so a manager that starts later
    // can still be noticed. With prefix "_NET_WM_CM_S" on screen 0 the name is "_NET_WM_CM_S0".
    auto atomCookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    const bool haveXfixes = xfixes && xfixes->present;
    // XFixes answers nothing else until its version has been asked for.
    xcb_xfixes_query_version_cookie_t versionCookie{};
    if (haveXfixes) versionCookie = xcb_xfixes_query_version(c, 1, 0);
    if (auto atom = connection_.reply(xcb_intern_atom_reply, atomCookie)) selection_ = atom->atom;
    const bool watching = haveXfixes &&
                          connection_.reply(xcb_xfixes_query_version_reply, versionCookie) &&
                          selection_ != XCB_ATOM_NONE;
    if (watching) {
        // The server assigns extension event numbers at run time, so the type is computed from its
        // base.
        selectionEvent_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        // Selected before the owner is read, so that no change falls in between.
        xcb_xfixes_select_selection_input(
            c, connection_.root(), selection_,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    if (selection_ == XCB_ATOM_NONE) return;
    auto owner =
        connection_.reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(c, selection_));
    running_ = owner && owner->owner != XCB_WINDOW_NONE;
}

void X11SelectionWatch::selectionChanged(const xcb_xfixes_selection_notify_event_t& notify) {
    if (notify.selection != selection_) return;
    // When the owner's window is destroyed or its client closes, the selection is free.
    ownerChanged(notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                     ? notify.owner
                     : xcb_window_t{XCB_WINDOW_NONE});
}

void X11SelectionWatch::ownerChanged(xcb_window_t owner) {
    const bool running = owner != XCB_WINDOW_NONE;
    // One owner directly replacing another leaves the state true, so the handler is not called.
    if (running == running_) return;
    running_ = running;
    if (handler_) handler_(running_);
}

}  // namespace zelvaro
