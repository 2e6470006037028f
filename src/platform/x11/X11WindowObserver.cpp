/*
 * Keeps a table of other applications' client windows, with their frames, places and titles, and
 * turns X events into reports of launches, openings, moves and closings. startObserving() selects
 * the root's events and fills the table through syncClientList(), track() and refreshFrames();
 * later changes of the client list take the same path. Moves arrive for frames, so
 * `frameToClient_` leads from the event back to the client, and the two maps must change together.
 * An entry whose frame is XCB_WINDOW_NONE is a known client that is not managed at present. The
 * event methods do nothing until observing has started.
 */
#include "platform/x11/X11WindowObserver.h"

#include <unistd.h>

#include <QObject>
#include <QTimer>
#include <cmath>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "platform/x11/X11Pointer.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

X11WindowObserver::X11WindowObserver(XcbConnection& connection, X11Pointer& pointer)
    : connection_(connection),
      pointer_(pointer),
      ownPid_(static_cast<std::uint32_t>(getpid())),
      context_(std::make_unique<QObject>()) {}

// Destroying `context_` also drops the pending single-shot timers, whose callbacks use `this`.
X11WindowObserver::~X11WindowObserver() = default;

// Bit 32 keeps the two kinds of key apart, as window ids and pids both fit in 32 bits. Pid 5000
// gives 0x100001388; without a pid, window 0x2a00007 under a mask of 0xffe00000 gives 0x2a00000,
// the same as its client's other windows.
std::uint64_t X11WindowObserver::applicationKey(std::uint32_t pid, xcb_window_t window,
                                                std::uint32_t clientIdMask) {
    if (pid != 0) return (std::uint64_t{1} << 32) | pid;
    return window & clientIdMask;
}

// "xterm\0XTerm\0" gives "XTerm". Text without a zero byte is returned whole, and an empty class
// name falls back to the instance name.
std::string X11WindowObserver::className(const std::string& wmClass) {
    // WM_CLASS holds the instance name and then the class name, each ending in a zero byte.
    const auto split = wmClass.find('\0');
    if (split == std::string::npos) return wmClass;
    std::string name = wmClass.substr(split + 1);
    if (const auto end = name.find('\0'); end != std::string::npos) name.resize(end);
    return name.empty() ? wmClass.substr(0, split) : name;
}

bool X11WindowObserver::isNormalWindow(const std::vector<std::uint32_t>& types, xcb_atom_t normal,
                                       bool transient) {
    // Without a type a window is normal unless it is transient for another (EWMH); the
    // first type is the one the client prefers.
    if (types.empty()) return !transient;
    return types.front() == normal;
}

// Class "XTerm" with pid 4211 gives "XTerm (pid 4211)"; with neither a class nor a pid the result
// is "Unknown".
std::string X11WindowObserver::describeApplication(const std::string& wmClass, std::uint32_t pid) {
    std::string name = className(wmClass);
    if (name.empty()) name = "Unknown";
    if (pid == 0) return name;
    return name + " (pid " + std::to_string(pid) + ")";
}

// Entries outlive their frames, so finding the client is not enough: a withdrawn one has no place
// to give. The coordinates are those of the frame's outer corner on the root.
std::optional<X11WindowObserver::FramePlace> X11WindowObserver::frameOf(xcb_window_t client) const {
    const auto found = clients_.find(client);
    if (found == clients_.end() || found->second.frame == XCB_WINDOW_NONE) return std::nullopt;
    return FramePlace{found->second.frame, found->second.x, found->second.y};
}

std::optional<xcb_window_t> X11WindowObserver::clientOfFrame(xcb_window_t frame) const {
    const auto found = frameToClient_.find(frame);
    if (found == frameToClient_.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> X11WindowObserver::applicationNames() const {
    // The set sorts the names and merges duplicates: three windows of one application give one
    // name.
    std::set<std::string> names;
    for (const auto& [client, entry] : clients_) {
        if (entry.frame != XCB_WINDOW_NONE && !entry.applicationName.empty()) {
            names.insert(entry.applicationName);
        }
    }
    return {names.begin(), names.end()};
}

// Unlike frameOf(), this still answers for a withdrawn client, until its window is destroyed.
std::string X11WindowObserver::applicationNameOf(xcb_window_t client) const {
    const auto found = clients_.find(client);
    return found == clients_.end() ? std::string() : found->second.applicationName;
}

// A later call replaces the handlers without selecting events or reading the list again. Without a
// connection the handlers are stored but `observing_` stays false, so a later call can still
// start.
void X11WindowObserver::startObserving(Handlers handlers) {
    handlers_ = std::move(handlers);
    if (observing_ || !connection_.isConnected()) return;
    observing_ = true;
    // Selected before the list is read: a change made in between then arrives as an event and is
    // not lost.
    connection_.selectRootEvents(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                 XCB_EVENT_MASK_PROPERTY_CHANGE);
    // Windows already open are recorded without being announced.
    syncClientList(false);
}

std::string X11WindowObserver::readTitle(xcb_window_t window) {
    const X11Atoms& atoms = connection_.atoms();
    // Both names are requested before either reply is read, for one round trip instead of two.
    auto netCookie = connection_.requestProperty(window, atoms.netWmName, atoms.utf8String, 256);
    auto plainCookie =
        connection_.requestProperty(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 256);
    auto net = connection_.reply(xcb_get_property_reply, netCookie);
    auto plain = connection_.reply(xcb_get_property_reply, plainCookie);
    return titleFrom(net.reply.get(), plain.reply.get());
}

// The UTF-8 name wins; WM_NAME serves where that one is absent or empty.
std::string X11WindowObserver::titleFrom(const xcb_get_property_reply_t* netWmName,
                                         const xcb_get_property_reply_t* wmName) {
    std::string title = XcbConnection::text(netWmName);
    return title.empty() ? XcbConnection::text(wmName) : title;
}

void X11WindowObserver::forgetFrame(xcb_window_t frame) {
    if (frame != XCB_WINDOW_NONE) frameToClient_.erase(frame);
}

void X11WindowObserver::refreshFrames(const std::vector<xcb_window_t>& clients) {
    // Each client's frame is its ancestor just below the root: walk up one level for all of
    // them at a time, so that many clients cost a few round trips, not several each.
    struct Walk {
        xcb_window_t client = XCB_WINDOW_NONE;
        xcb_window_t at = XCB_WINDOW_NONE;  // the window whose parent is asked next
        xcb_window_t frame = XCB_WINDOW_NONE;
        bool done = false;
    };
    std::vector<Walk> walks;
    walks.reserve(clients.size());
    for (xcb_window_t client : clients) walks.push_back({client, client});
    // Each pass sends one query for each unfinished walk and then reads the answers. For a client
    // in window A, itself in B just below the root, the passes step to A, then to B, and the third
    // finds the root above B and takes B as the frame. A client that was never reparented is its
    // own frame after the first pass.
    for (int depth = 0; depth < 64; ++depth) {
        // Holds pointers into `walks`, which must therefore not grow while the passes run.
        std::vector<std::pair<Walk*, xcb_query_tree_cookie_t>> asks;
        for (Walk& walk : walks) {
            if (!walk.done) asks.emplace_back(&walk, xcb_query_tree(connection_.get(), walk.at));
        }
        if (asks.empty()) break;
        for (auto& [walk, cookie] : asks) {
            auto tree = connection_.reply(xcb_query_tree_reply, cookie);
            if (!tree) {
                // The window is gone or unreadable: the walk ends with no frame, and the client is
                // stored below as unmanaged.
                walk->done = true;
            } else if (tree->parent == connection_.root() || tree->parent == XCB_WINDOW_NONE) {
                walk->frame = walk->at;
                walk->done = true;
            } else {
                walk->at = tree->parent;
            }
        }
    }

    std::vector<
        std::tuple<xcb_window_t, xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>>
        frames;
    for (const Walk& walk : walks) {
        Client& entry = clients_[walk.client];
        if (walk.frame != entry.frame) {
            // The old frame's entry must go before the new one is stored, or events of the old
            // frame would still lead to this client.
            forgetFrame(entry.frame);
            entry.frame = walk.frame;
        }
        // Stays false unless the attributes read below say otherwise, so a frame that vanishes
        // meanwhile reports no moves.
        entry.mapped = false;
        if (walk.frame == XCB_WINDOW_NONE) continue;
        frameToClient_[walk.frame] = walk.client;
        // The requests for all frames go out in this loop and the replies are read in the next, so
        // the whole batch shares a round trip.
        frames.emplace_back(walk.client, xcb_get_window_attributes(connection_.get(), walk.frame),
                            xcb_get_geometry(connection_.get(), walk.frame));
    }
    for (auto& [client, attributesCookie, geometryCookie] : frames) {
        Client& entry = clients_[client];
        auto attributes = connection_.reply(xcb_get_window_attributes_reply, attributesCookie);
        auto geometry = connection_.reply(xcb_get_geometry_reply, geometryCookie);
        // Some window managers (fluxbox) make their frames override-redirect: only clients the
        // manager lists are tracked, so the flag says nothing here.
        if (attributes) entry.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        if (geometry) {
            entry.x = geometry->x;
            entry.y = geometry->y;
            // Outer size, border included on both sides: 800 wide with a border of 2 is stored as
            // 804. configured() stores sizes the same way.
            entry.width = geometry->width + 2 * geometry->border_width;
            entry.height = geometry->height + 2 * geometry->border_width;
            entry.border = geometry->border_width;
        }
    }
}

// Works in passes over the whole batch: send the property requests, read the replies and drop what
// is not to be tracked, look up the frames, then call the handlers. Handlers come last so that
// they find the table complete, with frames and places for the new clients.
void X11WindowObserver::track(const std::vector<xcb_window_t>& clients, bool announceLaunches) {
    const X11Atoms& atoms = connection_.atoms();
    struct Pending {
        xcb_window_t client = XCB_WINDOW_NONE;
        xcb_get_property_cookie_t pid{}, wmClass{}, netName{}, name{}, type{}, transientFor{};
        std::uint32_t pidValue = 0;
        std::string wmClassText;
        bool normal = false;
        // Never seen before: a window withdrawn and mapped again is not a new one.
        bool unseen = false;
    };
    std::vector<Pending> pending;
    pending.reserve(clients.size());
    for (xcb_window_t client : clients) {
        Pending p;
        p.client = client;
        p.pid = connection_.requestProperty(client, atoms.netWmPid, XCB_ATOM_CARDINAL, 1);
        p.wmClass = connection_.requestProperty(client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 128);
        p.netName = connection_.requestProperty(client, atoms.netWmName, atoms.utf8String, 256);
        p.name =
            connection_.requestProperty(client, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 256);
        // Type and transience matter for announcing openings alone. The reading loop must test the
        // same condition, or it would ask for replies to requests that were not sent.
        if (announceLaunches) {
            p.type = connection_.requestProperty(client, atoms.netWmWindowType, XCB_ATOM_ATOM, 8);
            p.transientFor =
                connection_.requestProperty(client, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        }
        pending.push_back(std::move(p));
    }
    std::vector<Pending*> kept;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (Pending& p : pending) {
        auto pidReply = connection_.reply(xcb_get_property_reply, p.pid);
        auto classReply = connection_.reply(xcb_get_property_reply, p.wmClass);
        auto net = connection_.reply(xcb_get_property_reply, p.netName);
        auto plain = connection_.reply(xcb_get_property_reply, p.name);
        if (announceLaunches) {
            auto type = connection_.reply(xcb_get_property_reply, p.type);
            auto transient = connection_.reply(xcb_get_property_reply, p.transientFor);
            const bool isTransient =
                transient && !XcbConnection::values32(transient.reply.get()).empty();
            p.normal = isNormalWindow(
                type ? XcbConnection::values32(type.reply.get()) : std::vector<std::uint32_t>{},
                atoms.netWmWindowTypeNormal, isTransient);
        }
        // Reached after all of the client's replies have been read, so that skipping it leaves
        // none queued.
        if (!pidReply) continue;  // gone already
        const std::vector<std::uint32_t> pidValues = XcbConnection::values32(pidReply.reply.get());
        p.pidValue = pidValues.empty() ? 0 : pidValues.front();
        // Our own windows get no entry and no event selection. As they stay unknown, they are
        // looked at again with each list that names them.
        if (p.pidValue == ownPid_) continue;
        p.wmClassText = XcbConnection::text(classReply.reply.get());
        // The root's selection reports on its direct children, which are frames where clients are
        // reparented. This one brings the client's own destruction and title changes.
        xcb_change_window_attributes(connection_.get(), p.client, XCB_CW_EVENT_MASK, &mask);
        // Must be asked before the next line, whose operator[] creates the entry.
        p.unseen = !clients_.contains(p.client);
        Client& entry = clients_[p.client];
        entry.title = titleFrom(net.reply.get(), plain.reply.get());
        entry.applicationName = className(p.wmClassText);
        // Points into `pending`, which is not resized after this.
        kept.push_back(&p);
    }

    std::vector<xcb_window_t> keptClients;
    for (const Pending* p : kept) keptClients.push_back(p->client);
    refreshFrames(keptClients);

    for (Pending* p : kept) {
        const std::uint64_t key =
            applicationKey(p->pidValue, p->client, connection_.clientIdMask());
        // Recorded even when nothing is announced: applications running at the start are then
        // known, and their next window is not taken for a launch. A second window with the same
        // pid finds its key present.
        const bool isNew = knownApplications_.insert(key).second;
        if (isNew && announceLaunches && handlers_.applicationLaunched) {
            handlers_.applicationLaunched(describeApplication(p->wmClassText, p->pidValue));
        }
    }
    if (!announceLaunches || !handlers_.windowOpened) return;
    for (const Pending* p : kept) {
        // A client that was withdrawn and is listed again has kept its entry, so it is tracked
        // anew without being reported as opened.
        if (p->normal && p->unseen) handlers_.windowOpened(ClientWindow{p->client});
    }
}

std::vector<xcb_window_t> X11WindowObserver::clientsBelow(const std::vector<xcb_window_t>& tops) {
    // The client is the window with WM_STATE: the top-level window itself or one of its
    // descendants (ICCCM 4.1.3.1). Frames are a few levels deep; each level is one round trip.
    std::vector<xcb_window_t> found;
    std::vector<xcb_window_t> level = tops;
    const xcb_atom_t wmState = connection_.atoms().wmState;
    // Looks at the top-level windows themselves and at three levels below them.
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<std::pair<xcb_get_property_cookie_t, xcb_query_tree_cookie_t>> cookies;
        cookies.reserve(level.size());
        for (xcb_window_t window : level) {
            cookies.emplace_back(connection_.requestProperty(window, wmState, wmState, 2),
                                 xcb_query_tree(connection_.get(), window));
        }
        std::vector<xcb_window_t> next;
        for (std::size_t i = 0; i < level.size(); ++i) {
            auto state = connection_.reply(xcb_get_property_reply, cookies[i].first);
            auto tree = connection_.reply(xcb_query_tree_reply, cookies[i].second);
            // A window without the property still gets a reply, with type 0, so the type tells
            // whether WM_STATE is there and not the reply alone.
            if (state && state->type == wmState) {
                found.push_back(level[i]);
                // The search stops at a client: its inner windows are its own affair and are not
                // queried.
                continue;
            }
            if (!tree) continue;
            // The children lie inside the reply, so they are copied to `next` before it is freed
            // at the end of this pass.
            const xcb_window_t* children = xcb_query_tree_children(tree.reply.get());
            next.insert(next.end(), children,
                        children + xcb_query_tree_children_length(tree.reply.get()));
        }
        level = std::move(next);
    }
    return found;
}

// Called for top-level windows that are mapped or moved. One that is already a known frame returns
// before any request, which keeps a drag from costing a tree search for each event.
void X11WindowObserver::discover(xcb_window_t topLevel) {
    // Only where the window manager lists no clients: the others announce theirs in
    // _NET_CLIENT_LIST, which is read when it changes.
    if (!findByWmState_ || frameToClient_.count(topLevel)) return;
    const std::vector<xcb_window_t> found = clientsBelow({topLevel});
    std::vector<xcb_window_t> untracked;
    // A client is tracked if it is new or has lost its frame; one already in a frame is left as it
    // is.
    for (xcb_window_t client : found) {
        auto it = clients_.find(client);
        if (it == clients_.end() || it->second.frame == XCB_WINDOW_NONE)
            untracked.push_back(client);
    }
    if (untracked.empty()) return;
    track(untracked, true);
}

// Asks the window named by _NET_SUPPORTING_WM_CHECK, which belongs to the window manager, for its
// name. Without that window or a readable name the list is taken as current.
bool X11WindowObserver::clientListLagsBehind() {
    const std::vector<std::uint32_t> check = connection_.property32(
        connection_.root(), connection_.atoms().netSupportingWmCheck, XCB_ATOM_WINDOW, 1);
    if (check.empty()) return false;
    auto name =
        connection_.reply(xcb_get_property_reply,
                          connection_.requestProperty(check.front(), connection_.atoms().netWmName,
                                                      connection_.atoms().utf8String, 16));
    return name && XcbConnection::text(name.reply.get()) == "pekwm";
}

// Brings the table in line with the window manager's clients: those without a frame are tracked,
// and those no longer listed lose theirs. It runs at the start and on each change of
// _NET_CLIENT_LIST.
void X11WindowObserver::syncClientList(bool announceLaunches) {
    std::vector<std::uint32_t> list = connection_.property32(
        connection_.root(), connection_.atoms().netClientList, XCB_ATOM_WINDOW, 4096);
    // PekWM keeps _NET_CLIENT_LIST one client behind, empty while there is one: find the
    // clients as ICCCM marks them, and look again under each new top-level window.
    findByWmState_ = list.empty() || clientListLagsBehind();
    if (findByWmState_) {
        auto tree = connection_.reply(xcb_query_tree_reply,
                                      xcb_query_tree(connection_.get(), connection_.root()));
        // The search replaces the published list. If the tree cannot be read, that list is used as
        // it came.
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.reply.get());
            list = clientsBelow(std::vector<xcb_window_t>(
                children, children + xcb_query_tree_children_length(tree.reply.get())));
        }
    }
    std::vector<xcb_window_t> untracked;
    for (std::uint32_t client : list) {
        auto it = clients_.find(client);
        if (it == clients_.end() || it->second.frame == XCB_WINDOW_NONE)
            untracked.push_back(client);
    }
    track(untracked, announceLaunches);
    // A client the window manager no longer lists is withdrawn; it may still be destroyed
    // later, and its title is kept for that.
    const std::unordered_set<std::uint32_t> listed(list.begin(), list.end());
    for (auto& [client, entry] : clients_) {
        if (entry.frame != XCB_WINDOW_NONE && !listed.contains(client)) {
            // Dropping the frame stops move reports and makes the client count as untracked, so it
            // is picked up again if it is listed later.
            forgetFrame(entry.frame);
            entry.frame = XCB_WINDOW_NONE;
            entry.mapped = false;
        }
    }
}

void X11WindowObserver::configured(const xcb_configure_notify_event_t& e) {
    // Clients also report their own configures through track()'s selection, with places relative
    // to their parent. Only the root's copy has places on the root.
    if (!observing_ || e.event != connection_.root()) return;
    auto frame = frameToClient_.find(e.window);
    if (frame == frameToClient_.end() && findByWmState_ && !e.override_redirect) {
        discover(e.window);
        // discover() may have added the frame, so the lookup is repeated.
        frame = frameToClient_.find(e.window);
    }
    if (frame == frameToClient_.end()) return;
    const xcb_window_t client = frame->second;
    Client& entry = clients_[client];
    entry.width = e.width + 2 * e.border_width;
    entry.height = e.height + 2 * e.border_width;
    entry.border = e.border_width;
    // Restacking and resizing in place also configure the frame; only moves count.
    if (e.x == entry.x && e.y == entry.y) return;
    // Stored even while the window is unmapped or its moves are held: endHold() compares this
    // place with the one at the start of the hold.
    entry.x = e.x;
    entry.y = e.y;
    if (!entry.mapped) return;
    if (const auto held = held_.find(client); held != held_.end()) {
        // While the hold lasts the move goes unreported here; endHold() answers for it.
        if (!held->second.released) return;
        // A move after the hold ended is reported itself, in place of the held one.
        held_.erase(held);
    }
    reportMove(client);
}

void X11WindowObserver::reportMove(xcb_window_t client) {
    // With no button known to be down, input is caught up on and the question is asked again
    // below, since a move can be read ahead of the press that started it. An unknown state counts
    // as not held.
    if (!pointer_.primaryButtonHeld().value_or(false) && inputCatchUp_) inputCatchUp_();
    const bool dragged = pointer_.primaryButtonHeld().value_or(false);
    if (dragged) {
        const Client& entry = clients_[client];
        pointer_.frameDragged(
            entry.frame,
            DeviceRect{entry.x + entry.border, entry.y + entry.border, entry.width, entry.height});
    } else {
        // A move without the button ends the series, so the next drag does not compute a speed
        // from this one's last place.
        lastDragMove_.reset();
    }
    // Cleared before the handler runs, so that a margin from an earlier move cannot decide how
    // long reading pauses after this one.
    hoverMargin_.reset();
    if (handlers_.windowMoved) handlers_.windowMoved(ClientWindow{client});
    if (!dragged) return;
    // Comes after the handler because it reads `hoverMargin_`. No value means that this move
    // starts no new pause.
    const std::optional<std::chrono::milliseconds> holdOff = dragHoldOff(client);
    if (holdOff) connection_.holdOffReading(*holdOff);
    pointer_.setReadingHeldOff(connection_.isHoldingOff());
}

// Chooses between pausing reads for a full interval and reading on at once. Reading on is chosen
// when the last two moves of the same client show that the drag could cross the hover margin
// within an interval; without a margin or a usable speed the pause is taken.
std::optional<std::chrono::milliseconds> X11WindowObserver::dragHoldOff(xcb_window_t client) {
    const auto now = std::chrono::steady_clock::now();
    const Client& entry = clients_[client];
    const std::optional<DragSample> previous = lastDragMove_;
    // Stored ahead of every return, so the next move has a sample to measure against.
    lastDragMove_ = DragSample{client, entry.x, entry.y, now};
    if (!hoverMargin_ || !previous || previous->client != client) return dragReadInterval;
    const double elapsedMs = std::chrono::duration<double, std::milli>(now - previous->at).count();
    const double distance = std::hypot(entry.x - previous->x, entry.y - previous->y);
    // Two moves in the same clock tick would divide by zero, and no distance gives no speed.
    if (elapsedMs <= 0 || distance <= 0) return dragReadInterval;
    // Twice as far as the last moves' speed goes in an interval, for a drag that speeds up.
    // The frame moves in device pixels, the margin is in global points: at a scale above 1
    // the reach comes out longer, and moves are read as they come a little earlier.
    const double reach = distance / elapsedMs * 2.0 * static_cast<double>(dragReadInterval.count());
    // With an interval of 8 ms, 12 pixels in 6 ms give a reach of 12 / 6 * 2 * 8 = 32: a margin of
    // 40 allows the pause, one of 20 does not.
    if (*hoverMargin_ > reach) return dragReadInterval;
    return std::nullopt;
}

// Discovery comes first, so that a frame found by it is in the map when mapChanged() looks it up.
// Override-redirect windows, such as menus, are not searched for clients.
void X11WindowObserver::mapped(const xcb_map_notify_event_t& e) {
    if (!observing_) return;
    if (e.event == connection_.root() && !e.override_redirect) discover(e.window);
    mapChanged(e.event, e.window, true);
}

void X11WindowObserver::unmapped(const xcb_unmap_notify_event_t& e) {
    if (observing_) mapChanged(e.event, e.window, false);
}

// Suppresses a client's move reports from a call with `held` true until one with false, then
// reports the net move once. A client that is not in the table cannot be held.
void X11WindowObserver::holdMoves(xcb_window_t client, bool held) {
    const auto found = clients_.find(client);
    if (held) {
        if (found == clients_.end()) return;
        // Held again before the last hold's move was reported: one report for both.
        const auto [entry, added] =
            held_.try_emplace(client, Held{found->second.x, found->second.y});
        // Clearing the flag makes an endHold() still queued from the last release do nothing,
        // while the place from the first hold is kept.
        entry->second.released = false;
        return;
    }
    const auto entry = held_.find(client);
    // A second release queues no second timer.
    if (entry == held_.end() || entry->second.released) return;
    entry->second.released = true;
    // Reported from the event loop, not from within the request that ended the hold.
    QTimer::singleShot(0, context_.get(), [this, client] { endHold(client); });
}

// Several timers may be queued after repeated holds. The first to find a released hold settles it,
// and the others find none and return.
void X11WindowObserver::endHold(xcb_window_t client) {
    const auto held = held_.find(client);
    if (held == held_.end() || !held->second.released) return;
    // Copied because the entry is erased on the next line, before reportMove() can run handlers
    // that may hold the client again.
    const Held from = held->second;
    held_.erase(held);
    const auto found = clients_.find(client);
    if (found == clients_.end() || !found->second.mapped) return;
    // From (100, 100) by way of (300, 100) to (500, 100) gives one report; a window that returned
    // to its starting place gives none.
    if (found->second.x != from.x || found->second.y != from.y) reportMove(client);
}

// A client's own map events also arrive, with the client as `event`. They are ignored, since
// `mapped` describes the frame as a child of the root.
void X11WindowObserver::mapChanged(xcb_window_t event, xcb_window_t window, bool mapped) {
    if (event != connection_.root()) return;
    if (auto frame = frameToClient_.find(window); frame != frameToClient_.end()) {
        clients_[frame->second].mapped = mapped;
    }
}

// A client moved into or out of a frame has its ancestors walked again. Those without a frame are
// left to the next list reading or discovery.
void X11WindowObserver::reparented(const xcb_reparent_notify_event_t& e) {
    if (!observing_) return;
    if (auto client = clients_.find(e.window); client != clients_.end() && client->second.frame) {
        refreshFrames({client->first});
    }
}

// A client just below the root can be announced twice, through the root's selection and its own.
// The first event removes the entry, so the second finds nothing and the handler runs once.
void X11WindowObserver::destroyed(const xcb_destroy_notify_event_t& e) {
    if (!observing_) return;
    // A queued endHold() then finds no hold for the vanished window.
    held_.erase(e.window);
    if (auto client = clients_.find(e.window); client != clients_.end()) {
        // Copied out because the handler gets it after the entry is erased.
        const std::string title = client->second.title;
        if (client->second.frame != e.window) forgetFrame(client->second.frame);
        // Covers the client that is its own frame, which the line above leaves in the map.
        frameToClient_.erase(e.window);
        clients_.erase(client);
        if (handlers_.windowDestroyed) handlers_.windowDestroyed(ClientWindow{e.window}, title);
    } else if (auto frame = frameToClient_.find(e.window); frame != frameToClient_.end()) {
        // The frame went but the client did not: its entry keeps the title, and without a frame it
        // can be tracked again.
        clients_[frame->second].frame = XCB_WINDOW_NONE;
        clients_[frame->second].mapped = false;
        frameToClient_.erase(frame);
    }
}

void X11WindowObserver::propertyChanged(const xcb_property_notify_event_t& e) {
    if (!observing_) return;
    const X11Atoms& atoms = connection_.atoms();
    if (e.window == connection_.root()) {
        // The list is read afresh, since the event says that the property changed but not how.
        if (e.atom == atoms.netClientList) syncClientList(true);
        return;
    }
    // Either name may decide the title, so a change of one has both read again by readTitle().
    if (e.atom != atoms.netWmName && e.atom != XCB_ATOM_WM_NAME) return;
    if (auto client = clients_.find(e.window); client != clients_.end()) {
        client->second.title = readTitle(e.window);
    }
}

}  // namespace zelvaro
