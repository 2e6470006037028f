/*
 * Makes one pass of requests over the X display to find the client windows, read their properties,
 * select events on them and locate the top-level window holding each. Clients come from the window
 * manager's list on the root, or from a search of the window tree when that list yields none. The
 * later phases build on that one vector, with the entries of `asks`, `at` and `frames` matched to
 * it by index. Requests are mostly sent in batches before their replies are collected, so a phase
 * waits per level or batch, not per window. Property and geometry values are read and dropped; the
 * output is a ready line with the client count.
 */
#include "StartupReaderHelper.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "support/x11/XConnection.h"

namespace zelvaro::bench {

using x11test::XcbReply;
using x11test::XConnection;

namespace {

// Only sends the request; the caller must collect the reply by the cookie. The length counts
// 32-bit units, so 256 allows up to 1024 bytes.
xcb_get_property_cookie_t property(XConnection& x, xcb_window_t window, xcb_atom_t name,
                                   xcb_atom_t type, std::uint32_t length) {
    return xcb_get_property(x.get(), 0, window, name, type, 0, length);
}

// Copies the ids out, since the xcb pointer refers to memory inside the reply. A null reply, as
// for a window destroyed meanwhile, counts as having no children.
std::vector<xcb_window_t> children(XcbReply<xcb_query_tree_reply_t>& tree) {
    if (!tree) return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return {first, first + xcb_query_tree_children_length(tree.get())};
}

}  // namespace

int StartupReaderHelper::run(const std::vector<std::string>&) {
    const char* display = std::getenv("DISPLAY");
    XConnection x(display ? display : "");
    xcb_connection_t* c = x.get();
    const xcb_atom_t wmState = x.atom("WM_STATE");
    const xcb_atom_t netWmPid = x.atom("_NET_WM_PID");
    const xcb_atom_t netWmName = x.atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = x.atom("UTF8_STRING");
    const xcb_atom_t windowType = x.atom("_NET_WM_WINDOW_TYPE");

    const xcb_atom_t clientList = x.atom("_NET_CLIENT_LIST");
    const xcb_atom_t wmCheck = x.atom("_NET_SUPPORTING_WM_CHECK");
    std::vector<xcb_window_t> clients;
    {
        XcbReply<xcb_get_property_reply_t> list(xcb_get_property_reply(
            c, property(x, x.root(), clientList, XCB_ATOM_WINDOW, 4096), nullptr));
        // A missing property comes back with format 0, which leaves the list empty and leads to
        // the tree search. The value length is in bytes: 12 bytes are 3 windows.
        if (list && list->format == 32) {
            const auto* first =
                static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
            clients.assign(first, first + xcb_get_property_value_length(list.get()) / 4);
        }
        // The window manager's name, asked as the observer asks it to know whether the list
        // can be trusted.
        XcbReply<xcb_get_property_reply_t> check(
            xcb_get_property_reply(c, property(x, x.root(), wmCheck, XCB_ATOM_WINDOW, 1), nullptr));
        // Four bytes are one whole window id, the least that may be dereferenced.
        if (check && xcb_get_property_value_length(check.get()) >= 4) {
            const xcb_window_t manager =
                *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
            XcbReply<xcb_get_property_reply_t> name(
                xcb_get_property_reply(c, property(x, manager, netWmName, utf8, 16), nullptr));
        }
    }
    // Without the list: level by level, a window with WM_STATE is a client, the others are
    // searched below.
    XcbReply<xcb_query_tree_reply_t> rootTree;
    if (clients.empty()) {
        rootTree.reset(xcb_query_tree_reply(c, xcb_query_tree(c, x.root()), nullptr));
    }
    // With clients already known, `rootTree` is null, so the level is empty and the search is
    // skipped.
    std::vector<xcb_window_t> level = children(rootTree);
    // Both requests for each window of a level go out before the first reply is awaited, so the
    // waiting grows with the depth of the tree, not with the number of windows.
    while (!level.empty()) {
        std::vector<std::pair<xcb_get_property_cookie_t, xcb_query_tree_cookie_t>> cookies;
        cookies.reserve(level.size());
        for (xcb_window_t window : level) {
            cookies.emplace_back(property(x, window, wmState, wmState, 2),
                                 xcb_query_tree(c, window));
        }
        std::vector<xcb_window_t> next;
        for (std::size_t i = 0; i < level.size(); ++i) {
            XcbReply<xcb_get_property_reply_t> state(
                xcb_get_property_reply(c, cookies[i].first, nullptr));
            XcbReply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(c, cookies[i].second, nullptr));
            // An absent property has type None and fails this test. A client's own children are
            // not searched.
            if (state && state->type == wmState) {
                clients.push_back(level[i]);
            } else {
                const auto below = children(tree);
                next.insert(next.end(), below.begin(), below.end());
            }
        }
        level = std::move(next);
    }

    struct Asks {
        xcb_get_property_cookie_t pid, wmClass, netName, name, type, transientFor;
    };
    std::vector<Asks> asks;
    asks.reserve(clients.size());
    for (xcb_window_t client : clients) {
        asks.push_back({property(x, client, netWmPid, XCB_ATOM_CARDINAL, 1),
                        property(x, client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 128),
                        property(x, client, netWmName, utf8, 256),
                        property(x, client, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 256),
                        property(x, client, windowType, XCB_ATOM_ATOM, 8),
                        property(x, client, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1)});
    }
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        for (xcb_get_property_cookie_t cookie :
             {asks[i].pid, asks[i].wmClass, asks[i].netName, asks[i].name, asks[i].type,
              asks[i].transientFor}) {
            XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
        }
        // Sent without a check, so a client that has vanished does not stop the loop.
        xcb_change_window_attributes(c, clients[i], XCB_CW_EVENT_MASK, &mask);
    }

    // Up from each client to the child of the root that holds it, one level for all at a time.
    std::vector<xcb_window_t> at = clients;
    std::vector<xcb_window_t> frames(clients.size(), XCB_WINDOW_NONE);
    // A frame still None with a window in `at` means the climb goes on. For a client inside a
    // frame under the root, round one moves `at` to the frame and round two records it, then the
    // loop ends. A client directly under the root is its own frame.
    for (bool walking = true; walking;) {
        walking = false;
        std::vector<std::pair<std::size_t, xcb_query_tree_cookie_t>> trees;
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (frames[i] == XCB_WINDOW_NONE && at[i] != XCB_WINDOW_NONE) {
                trees.emplace_back(i, xcb_query_tree(c, at[i]));
            }
        }
        for (auto& [i, cookie] : trees) {
            XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookie, nullptr));
            if (!tree) {
                // The window went away during the climb; None takes this client out of later
                // rounds and its frame stays None.
                at[i] = XCB_WINDOW_NONE;
            } else if (tree->parent == x.root()) {
                frames[i] = at[i];
            } else {
                at[i] = tree->parent;
                walking = true;
            }
        }
    }
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> places;
    for (xcb_window_t frame : frames) {
        if (frame != XCB_WINDOW_NONE) {
            places.emplace_back(xcb_get_window_attributes(c, frame), xcb_get_geometry(c, frame));
        }
    }
    for (auto& [attributes, geometry] : places) {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c, attributes, nullptr));
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, geometry, nullptr));
    }
    x.sync();
    std::printf("ready %zu\n", clients.size());
    // Output to a pipe is buffered, so the flush hands over the line at once.
    std::fflush(stdout);
    return 0;
}

}  // namespace zelvaro::bench
