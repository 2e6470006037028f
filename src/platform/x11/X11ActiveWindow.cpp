/*
 * Finds the active client window by reading one property of the root window and searching down
 * from the window it names. activeWindow reads the property, clientAtOrBelow walks the tree and
 * hasWmState decides at each window, with requests to the server at every level. A failed reply
 * counts as no answer, so a window that vanishes midway ends in an empty result.
 */
#include "platform/x11/X11ActiveWindow.h"

#include <unistd.h>

#include "platform/x11/XcbConnection.h"

namespace zelvaro {

namespace {
// A frame holds the client a level or two down; deeper trees are not window-manager frames.
constexpr int frameDepth = 3;
}  // namespace

bool X11ActiveWindow::hasWmState(std::uint32_t window) {
    auto reply = connection_.reply(xcb_get_property_reply,
                                   connection_.requestProperty(window, connection_.atoms().wmState,
                                                               XCB_GET_PROPERTY_TYPE_ANY, 1));
    // Only the type matters, so one word of the value is enough to ask for; an unset property
    // replies with type none.
    return reply && reply->type != XCB_ATOM_NONE;
}

// Depth first: a child's subtree is searched before its next sibling. With depth 3 the window
// itself and three levels below it are tested.
std::optional<std::uint32_t> X11ActiveWindow::clientAtOrBelow(std::uint32_t window, int depth) {
    if (hasWmState(window)) return window;
    if (depth == 0) return std::nullopt;
    auto tree = connection_.reply(xcb_query_tree_reply, xcb_query_tree(connection_.get(), window));
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.reply.get());
    const int count = xcb_query_tree_children_length(tree.reply.get());
    for (int index = 0; index < count; ++index) {
        if (auto client = clientAtOrBelow(children[index], depth - 1)) return client;
    }
    return std::nullopt;
}

std::optional<ClientWindow> X11ActiveWindow::activeWindow() {
    if (!connection_.isConnected() || connection_.atoms().netActiveWindow == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t> active = connection_.property32(
        connection_.root(), connection_.atoms().netActiveWindow, XCB_ATOM_WINDOW, 1);
    if (active.empty() || active.front() == XCB_WINDOW_NONE ||
        active.front() == connection_.root()) {
        return std::nullopt;
    }
    // A window that has gone since the property was set answers with an error: none then.
    if (auto client = clientAtOrBelow(active.front(), frameDepth)) return ClientWindow{*client};
    return std::nullopt;
}

// A window that does not state its process id counts as another program's.
bool X11ActiveWindow::isOwnWindow(ClientWindow window) {
    if (!connection_.isConnected()) return false;
    const std::vector<std::uint32_t> pid =
        connection_.property32(window.xid, connection_.atoms().netWmPid, XCB_ATOM_CARDINAL, 1);
    return !pid.empty() && pid.front() == static_cast<std::uint32_t>(getpid());
}

}  // namespace zelvaro
