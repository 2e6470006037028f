/*
 * Wraps one XCB connection to a display and gives blocking queries about windows, properties and
 * monitors, synthetic input through XTEST, and a wait for events with a deadline. Queries send a
 * request and wait for its reply at once; a failed request comes back as a null reply and turns
 * into an empty list, no value or a zero id instead of an exception. Requests without a reply are
 * flushed, so they leave at once but may still be unprocessed on return; sync() closes that gap.
 * Atoms and keycodes are remembered after the first lookup.
 */
#include "support/x11/XConnection.h"

#include <poll.h>
#include <xcb/randr.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "support/x11/Monotonic.h"

namespace zelvaro::x11test {

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height
               << ")";
}

XConnection::XConnection(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) {
        // xcb_connect returns an object even on failure, and it must still be released. The
        // destructor does not run when a constructor throws, so that happens here.
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot connect to " + display);
    }
    // The first screen is used, whatever screen number the display string names. The pointer leads
    // into setup data owned by the connection and is valid only until the disconnect.
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen_->root;
}

XConnection::~XConnection() { xcb_disconnect(connection_); }

// Creates the atom when the server does not know it yet (only_if_exists is 0). Atoms keep their
// value while the server has a connection open, so cached ones do not go stale during this
// object's life.
xcb_atom_t XConnection::atom(const std::string& name) {
    if (auto found = atoms_.find(name); found != atoms_.end()) return found->second;
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    atoms_[name] = value;
    return value;
}

// Reads at most 4096 values. A missing property has format 0, and one of another type comes back
// without data, so both give an empty list.
std::vector<std::uint32_t> XConnection::property32(xcb_window_t window, const std::string& name,
                                                   xcb_atom_t type) {
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom(name), type, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: four cardinals give 16 / 4 = 4 values.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return {values, values + count};
}

// Prefers the UTF-8 name and falls back to WM_NAME when the first is missing or empty. Property
// data has no terminating zero, so the string is built from its length.
std::optional<std::string> XConnection::windowName(xcb_window_t window) {
    for (const auto& [name, type] :
         {std::pair{std::string("_NET_WM_NAME"), atom("UTF8_STRING")},
          std::pair{std::string("WM_NAME"), xcb_atom_t(XCB_ATOM_STRING)}}) {
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom(name), type, 0, 256),
            nullptr));
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0) {
            return std::string(
                static_cast<const char*>(xcb_get_property_value(reply.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
        }
    }
    return std::nullopt;
}

std::vector<xcb_window_t> XConnection::clientList() {
    std::vector<xcb_window_t> list = property32(root_, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    if (!list.empty() && !listLagsBehind()) return list;
    // PekWM keeps the list empty until a second client comes, and then lists every client but
    // the newest: the clients are the windows with WM_STATE, top-level or within a top-level
    // frame.
    list.clear();
    const xcb_atom_t wmState = atom("WM_STATE");
    std::vector<xcb_window_t> level{root_};
    // Searches breadth first, from the root's children down to four levels below the root. A
    // window with WM_STATE is taken and its own children are not searched; the others go on to the
    // next level.
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (xcb_window_t window : level) {
            XcbReply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
            // A window can vanish between being listed and being queried; it is skipped.
            if (!tree) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                XcbReply<xcb_get_property_reply_t> state(xcb_get_property_reply(
                    connection_,
                    xcb_get_property(connection_, 0, children[i], wmState, wmState, 0, 2),
                    nullptr));
                if (state && state->type == wmState) {
                    list.push_back(children[i]);
                } else {
                    next.push_back(children[i]);
                }
            }
        }
        level = std::move(next);
    }
    return list;
}

// Recognizes the window manager by the name on its check window. Any property type is accepted,
// but the text must match exactly.
bool XConnection::listLagsBehind() {
    const std::vector<std::uint32_t> check =
        property32(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (check.empty()) return false;
    XcbReply<xcb_get_property_reply_t> name(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, check.front(), atom("_NET_WM_NAME"), XCB_ATOM_ANY, 0, 16),
        nullptr));
    if (!name) return false;
    const std::string text(static_cast<const char*>(xcb_get_property_value(name.get())),
                           xcb_get_property_value_length(name.get()));
    return text == "pekwm";
}

// Climbs parent by parent until the next one is the root. A client that was never reparented is
// returned itself, which frameExtents() relies on; a window that is gone gives XCB_WINDOW_NONE.
xcb_window_t XConnection::topLevelOf(xcb_window_t client) {
    xcb_window_t window = client;
    for (int depth = 0; depth < 16; ++depth) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree) return XCB_WINDOW_NONE;
        if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) return window;
        window = tree->parent;
    }
    return window;
}

std::optional<Rect> XConnection::rootGeometry(xcb_window_t window) {
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry) return std::nullopt;
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!origin) return std::nullopt;
    // The translated origin is the corner inside the border, and the size leaves the border out. A
    // 200 x 150 window with border 2 and its interior at (100, 100) gives (98, 98, 204 x 154).
    const int border = geometry->border_width;
    return Rect{origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                geometry->height + 2 * border};
}

std::optional<Rect> XConnection::clientRect(xcb_window_t client) {
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, client), nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, client, root_, 0, 0), nullptr));
    if (!geometry || !origin) return std::nullopt;
    return Rect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

std::optional<Rect> XConnection::outerFrame(xcb_window_t client) {
    std::optional<Rect> rect = clientRect(client);
    const auto extents = frameExtents(client);
    if (!rect) return rect;
    // Extents are ordered left, right, top, bottom. The cast back to signed restores a negative
    // difference that frameExtents() stored as unsigned.
    const auto e = [&](int i) {
        return static_cast<std::int32_t>(extents[static_cast<std::size_t>(i)]);
    };
    // A client (100, 100, 200 x 150) with extents 1, 1, 20, 5 gives (99, 80, 202 x 175).
    return Rect{rect->x - e(0), rect->y - e(2), rect->width + e(0) + e(1),
                rect->height + e(2) + e(3)};
}

std::vector<Rect> XConnection::monitorRects() {
    XcbReply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        connection_, xcb_randr_get_monitors(connection_, root_, 1), nullptr));
    std::vector<Rect> result;
    if (!reply) return result;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const Rect rect{it.data->x, it.data->y, it.data->width, it.data->height};
        // The primary monitor goes to the front; the others keep the server's order.
        if (it.data->primary) {
            result.insert(result.begin(), rect);
        } else {
            result.push_back(rect);
        }
    }
    return result;
}

std::vector<std::uint32_t> XConnection::frameExtents(xcb_window_t client) {
    auto extents = property32(client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (extents.size() >= 4) return extents;
    extents.assign(4, 0);
    // Blackbox and PekWM publish none: what lies between the client and its frame.
    const xcb_window_t frame = topLevelOf(client);
    // No frame around the client means four zeros, not an empty list: outerFrame() indexes all
    // four without checking.
    if (frame == XCB_WINDOW_NONE || frame == client) return extents;
    const std::optional<Rect> outer = rootGeometry(frame);
    const std::optional<Rect> inner = clientRect(client);
    if (!outer || !inner) return extents;
    // With the frame at (99, 80, 202 x 175) and the client at (100, 100, 200 x 150): left 1, right
    // 99 + 202 - 100 - 200 = 1, top 20, bottom 80 + 175 - 100 - 150 = 5.
    return {static_cast<std::uint32_t>(inner->x - outer->x),
            static_cast<std::uint32_t>(outer->x + outer->width - inner->x - inner->width),
            static_cast<std::uint32_t>(inner->y - outer->y),
            static_cast<std::uint32_t>(outer->y + outer->height - inner->y - inner->height)};
}

// The server handles a connection's requests in order, so this reply proves that all earlier ones
// were processed. The focus itself is not used.
void XConnection::sync() {
    XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

// The mask replaces this connection's earlier selection on the root, so pass every wanted event at
// once. After the round trip the selection is in force.
void XConnection::selectRootEvents(std::uint32_t mask) {
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    sync();
}

// Looks in XCB's queue before polling, because events may already have been read from the socket
// while a reply was awaited, and poll() would not report those. An event already queued is
// therefore returned even after the deadline. The time is taken when the event is fetched here,
// and errors of requests without a reply arrive as events with response_type 0.
std::optional<TimedEvent> XConnection::nextEvent(std::int64_t deadlineNs) {
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            return TimedEvent{XcbReply<xcb_generic_event_t>(event), monotonicNs()};
        }
        if (xcb_connection_has_error(connection_)) return std::nullopt;
        const std::int64_t left = deadlineNs - monotonicNs();
        if (left <= 0) return std::nullopt;
        // An early or interrupted wake-up does no harm: the loop looks again and recomputes the
        // time left.
        pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
        // Rounded up so that a wait never spins just short of its deadline.
        poll(&descriptor, 1, static_cast<int>((left + 999'999) / 1'000'000));
    }
}

// Detail 0 makes the motion absolute, within the root window given. Coordinates must fit 16 bits.
void XConnection::movePointer(std::int32_t x, std::int32_t y) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    xcb_flush(connection_);
}

// Detail 1 makes the motion relative to the current pointer position, so no root window is needed.
void XConnection::movePointerBy(std::int32_t dx, std::int32_t dy) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE,
                        static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy), 0);
    xcb_flush(connection_);
}

// Acts wherever the pointer is; the zero coordinates are ignored for buttons. The server keeps a
// button down until its release is sent.
void XConnection::button(std::uint8_t button, bool press) {
    xcb_test_fake_input(connection_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button,
                        XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(connection_);
}

// Sends the key alone, without modifiers: for a keysym on a shifted level, the caller has to hold
// Shift itself.
void XConnection::key(std::uint32_t keysym, bool press) {
    const xcb_keycode_t code = keycodeOf(keysym);
    if (!code) throw std::runtime_error("no key for keysym " + std::to_string(keysym));
    xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                        XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(connection_);
}

xcb_keycode_t XConnection::keycodeOf(std::uint32_t keysym) {
    if (auto found = keycodes_.find(keysym); found != keycodes_.end()) return found->second;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection_,
        xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    xcb_keycode_t code = 0;
    if (mapping) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        for (int i = 0; i < count * perCode && !code; ++i) {
            // The table holds perCode keysyms for each keycode in turn. With min_keycode 8 and
            // perCode 7, index 213 belongs to keycode 8 + 213 / 7 = 38.
            if (syms[i] == keysym)
                code = static_cast<xcb_keycode_t>(setup->min_keycode + i / perCode);
        }
    }
    // Only hits are remembered, so an unknown keysym is looked up again next time. Zero can mean
    // "not found" because X keycodes start at 8.
    if (code) keycodes_[keysym] = code;
    return code;
}

// Sends a client message about `window` to the root, where the window manager receives it through
// its substructure selection. The message carries five values: missing ones stay zero, and further
// ones are dropped.
void XConnection::sendRootMessage(xcb_window_t window, const std::string& type,
                                  const std::vector<std::uint32_t>& data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(type);
    for (std::size_t i = 0; i < std::min<std::size_t>(5, data.size()); ++i) {
        message.data.data32[i] = data[i];
    }
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

}  // namespace zelvaro::x11test
