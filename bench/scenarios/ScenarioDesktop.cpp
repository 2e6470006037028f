/*
 * Starts the processes of a benchmark on a test X desktop, drives the pointer, and turns the X
 * event stream into times at which windows were mapped, moved or drawn. events_ carries that
 * stream, while control() sends input and asks questions on another connection, so that waiting
 * for a reply does not hold up the stream. Events pass through pump() into record(), which fills
 * per-window maps; drawnInto(), drawnAt() and geometryOf() read only those maps and so know
 * nothing newer than the last pump. trackDrawing() must come before any wait for drawing, because
 * damage events are ignored until it has run. Relative drags build on the pointer position that
 * movePointer() stored.
 */
#include "ScenarioDesktop.h"

#include <xcb/damage.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ProcessStats.h"
#include "support/x11/Monotonic.h"

namespace zelvaro::bench {

using x11test::monotonicNs;
using x11test::msToNs;
using x11test::nsToMs;

namespace {

// How long one drag step may wait for the frame to move; pacedDrag() adds it to the length of its
// whole run.
constexpr double stepTimeoutMs = 500;
constexpr double startTimeoutMs = 30'000;

}  // namespace

namespace {

// Overrides two of the caller's choices. Edge resistance is off because pacedDrag() expects the
// frame to follow the pointer exactly, and a window held back at an edge would never reach the
// computed end.
TestDesktop::Options scenarioOptions(TestDesktop::Options options,
                                     const std::filesystem::path& folder) {
    options.folder = folder;
    options.edgeResistance = false;
    return options;
}

}  // namespace

// events_ connects to the display that session_ provides, so session_ has to be declared before
// events_ in the class: members are initialised in declaration order.
ScenarioDesktop::ScenarioDesktop(const std::filesystem::path& folder, TestDesktop::Options options,
                                 std::filesystem::path self)
    : self_(std::move(self)),
      session_(scenarioOptions(std::move(options), folder)),
      events_(session_.display()) {
    // This mask reports only direct children of the root. The maps are therefore keyed by frames
    // and other top-level windows, and a client inside a frame has to be looked up through
    // frameOf().
    events_.selectRootEvents(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

// Throws unless the helper reports exactly count windows, so callers can index the list without
// checking it.
ScenarioDesktop::Clients ScenarioDesktop::startClients(int count, Rect first,
                                                       const std::string& title) {
    std::string line;
    Clients clients;
    clients.process = startHelper(
        {"helper-clients", std::to_string(count), std::to_string(first.x), std::to_string(first.y),
         std::to_string(first.width), std::to_string(first.height), title},
        &line);
    // The ids follow the word "ready" on the same line, in decimal: "ready 4194305 4194306" gives
    // two windows. Reading stops at the first thing that is not a number.
    std::istringstream ids(line.substr(line.find("ready") + 5));
    for (xcb_window_t window; ids >> window;) clients.windows.push_back(window);
    if (static_cast<int>(clients.windows.size()) != count) {
        throw std::runtime_error("the stand-in application did not open its windows");
    }
    // Their maps and first configures belong to no measurement.
    pump([] { return false; }, 20);
    return clients;
}

// Returns null, and drops the process, when the ready line does not come in time or the program
// does not go quiet; readyNs may already be set in the second case.
std::unique_ptr<ChildProcess> ScenarioDesktop::startZelvaro(
    const std::filesystem::path& program, const std::optional<std::string>& layoutsJson,
    std::int64_t* readyNs, std::int64_t* settledNs) {
    const auto dataFolder = session_.folder() / "data" / "dev.zelvaro.Zelvaro";
    std::filesystem::create_directories(dataFolder);
    // Files left by an earlier run in the same folder would otherwise decide the layouts of this
    // one.
    std::filesystem::remove(dataFolder / "UserLayouts.json");
    std::filesystem::remove(dataFolder / "SpaceLayoutPreferences.json");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program starts.
    if (layoutsJson) std::ofstream(dataFolder / "UserLayouts.json") << *layoutsJson;
    ChildProcess::Options options;
    options.environment = environment();
    options.logFile = session_.folder() / "zelvaro.log";
    options.captureOutput = true;
    auto zelvaro =
        std::make_unique<ChildProcess>(std::vector<std::string>{program.string()}, options);
    // Matches the program's output by this exact text; if the wording changes there, each start
    // waits out the timeout and returns null.
    auto ready =
        zelvaro->waitForLine("All apps are being observed for window movement.", startTimeoutMs);
    if (!ready) return nullptr;
    if (readyNs) *readyNs = ready->ns;
    // The launch goes on after the line (the global monitors come last): input sent before
    // it settles could go unseen.
    std::int64_t lastActive = 0;
    if (!waitUntilQuiet(zelvaro->pid(), 200, 10'000, &lastActive)) return nullptr;
    // Settling never counts as earlier than the ready line: with the last activity at 4800 and the
    // line at 5000, the result is 5000.
    if (settledNs) *settledNs = std::max(lastActive, ready->ns);
    // The windows of an earlier run are gone by now; their ids may come back.
    pump([] { return false; }, 0);
    return zelvaro;
}

// Runs this same executable again with args as its command line. Unlike startZelvaro() it throws
// on failure, and args must not be empty because the message uses its first element.
std::unique_ptr<ChildProcess> ScenarioDesktop::startHelper(const std::vector<std::string>& args,
                                                           std::string* readyLine) {
    ChildProcess::Options options;
    options.environment = environment();
    // The counter gives each helper a log of its own, beginning with helper-1.log.
    options.logFile = session_.folder() / ("helper-" + std::to_string(++helperCount_) + ".log");
    options.pipeStdin = true;
    options.captureOutput = true;
    std::vector<std::string> argv{self_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto helper = std::make_unique<ChildProcess>(argv, options);
    auto ready = helper->waitForLine("ready", startTimeoutMs);
    if (!ready) throw std::runtime_error("helper " + args.front() + " did not get ready");
    if (readyLine) *readyLine = ready->text;
    return helper;
}

// Extra variables win over those of the session. The map is built anew for each process, so a
// variable added later reaches only processes started after that.
std::map<std::string, std::optional<std::string>> ScenarioDesktop::environment() const {
    auto environment = session_.environment();
    for (const auto& [name, value] : extraEnvironment_) environment[name] = value;
    return environment;
}

// Call this before starting anything that needs the bus, since processes already running do not
// receive its address.
void ScenarioDesktop::startSessionBus() {
    ChildProcess::Options options;
    options.environment = environment();
    options.logFile = session_.folder() / "dbus-daemon.log";
    options.captureOutput = true;
    // The daemon prints its address to descriptor 1, its standard output, which captureOutput lets
    // waitForLine() read. services_ keeps the process after this method returns.
    services_.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"},
        options));
    auto address = services_.back()->waitForLine("unix:", startTimeoutMs);
    if (!address) throw std::runtime_error("the session bus did not start");
    extraEnvironment_["DBUS_SESSION_BUS_ADDRESS"] = address->text;
}

void ScenarioDesktop::startCompositor() {
    ChildProcess::Options options;
    options.environment = environment();
    options.logFile = session_.folder() / "xcompmgr.log";
    services_.push_back(
        std::make_unique<ChildProcess>(std::vector<std::string>{"xcompmgr"}, options));
    // A compositing manager owns _NET_WM_CM_S<screen>.
    const xcb_atom_t selection = control().atom("_NET_WM_CM_S0");
    // A started process is not yet a working compositor, so the selection is polled until it has
    // an owner. A failed reply counts as not yet owned.
    const bool owned = session_.waitUntil(
        [&] {
            XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
                control().get(), xcb_get_selection_owner(control().get(), selection), nullptr));
            return owner && owner->owner != XCB_WINDOW_NONE;
        },
        std::chrono::milliseconds(static_cast<int>(startTimeoutMs)));
    if (!owned) throw std::runtime_error("the compositor did not start");
}

void ScenarioDesktop::trackDrawing() {
    xcb_connection_t* connection = events_.get();
    // This reply belongs to xcb's own cache and must not be freed, which is why it is not wrapped
    // in XcbReply.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present) throw std::runtime_error("the X server has no DAMAGE");
    // Asked before anything is measured: the only reply this connection ever waits for.
    XcbReply<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    if (!version) throw std::runtime_error("DAMAGE did not answer");
    // On the root, damage covers every window inside it, in root coordinates.
    xcb_damage_create(connection, xcb_generate_id(connection), events_.root(),
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // xcb buffers requests; without the flush the damage object might not exist when the first
    // drawing happens.
    xcb_flush(connection);
    // The server assigns extension event codes at run time, so the code is computed here. Being
    // set last, it also switches on damage handling in record(), where zero means off.
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
}

// Complements the root damage with reports per window, in the window's own coordinates.
// trackDrawing() must have run, or record() drops these events.
void ScenarioDesktop::watchDrawingOf(const std::set<xcb_window_t>& windows) {
    xcb_connection_t* connection = events_.get();
    for (xcb_window_t window : windows) {
        // A second damage object on the same window would report each rectangle twice.
        if (drawnInto_.contains(window)) continue;
        // The empty entry is what marks the window as watched: recordDamage() stores rectangles
        // only for windows found in this map.
        drawnInto_[window];
        // Freed with the connection, which lives as long as this desktop.
        xcb_damage_create(connection, xcb_generate_id(connection), window,
                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    }
    xcb_flush(connection);
}

// Finds the first moment at or after since when one burst of drawing spanned the whole window. For
// an 800x600 window, a rectangle 800x24 at the top and one of 800x576 below it 0.2 ms later give
// the time of the second.
std::optional<std::int64_t> ScenarioDesktop::drawnInto(xcb_window_t window,
                                                       std::int64_t since) const {
    const auto found = drawnInto_.find(window);
    if (found == drawnInto_.end()) return std::nullopt;
    // A paint of the whole window comes as one burst of rectangles (one per band of its
    // shape); exposures of a part of it do not span it.
    constexpr std::int64_t burstGapNs = 1'000'000;
    Rect box;
    std::int64_t last = 0;
    for (const WatchedDraw& draw : found->second) {
        if (draw.ns < since) continue;
        // The gap is measured from the previous rectangle, not from the start of the burst: draws
        // at 0, 0.8 and 1.6 ms are one burst, draws at 0 and 1.2 ms are two.
        if (box.width == 0 || draw.ns - last > burstGapNs) {
            box = draw.area;
        } else {
            const std::int32_t x = std::min(box.x, draw.area.x);
            const std::int32_t y = std::min(box.y, draw.area.y);
            box = {x, y, std::max(box.x + box.width, draw.area.x + draw.area.width) - x,
                   std::max(box.y + box.height, draw.area.y + draw.area.height) - y};
        }
        last = draw.ns;
        // Compared with the size the window had when it was drawn, which came with the event, so a
        // later resize does not change the answer.
        if (box.x == 0 && box.y == 0 && box.width == draw.size.first &&
            box.height == draw.size.second) {
            return draw.ns;
        }
    }
    return std::nullopt;
}

// The last position and outer size taken from events, borders included, without asking the server;
// empty for a window whose creation or configure was not recorded.
std::optional<Rect> ScenarioDesktop::geometryOf(xcb_window_t window) const {
    const auto found = geometry_.find(window);
    if (found == geometry_.end()) return std::nullopt;
    return found->second;
}

void ScenarioDesktop::recordDamage(const TimedEvent& event) {
    const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event.event.get());
    // Damage on a watched window is kept raw for drawnInto(). Damage on the root is in root
    // coordinates and is shared out below among the mapped windows.
    if (notify->drawable != events_.root()) {
        if (auto watched = drawnInto_.find(notify->drawable); watched != drawnInto_.end()) {
            watched->second.push_back(
                {event.ns,
                 {notify->area.x, notify->area.y, notify->area.width, notify->area.height},
                 {notify->geometry.width, notify->geometry.height}});
        }
        return;
    }
    const Rect area{notify->area.x, notify->area.y, notify->area.width, notify->area.height};
    for (xcb_window_t window : mapped_) {
        const auto geometry = geometry_.find(window);
        if (geometry == geometry_.end()) continue;
        const Rect& w = geometry->second;
        // Clips the damage to the window. A window at 100,100 of 200x100 and damage at 50,150 of
        // 100x100 leave 50x50 at 100,150; areas that only touch leave nothing.
        const std::int32_t left = std::max(w.x, area.x);
        const std::int32_t top = std::max(w.y, area.y);
        const std::int32_t right = std::min(w.x + w.width, area.x + area.width);
        const std::int32_t bottom = std::min(w.y + w.height, area.y + area.height);
        if (right <= left || bottom <= top) continue;
        Drawing& drawing = drawing_[window];
        Rect& box = drawing.box;
        if (box.width == 0) {
            box = {left, top, right - left, bottom - top};
        } else {
            // Both corners come from the old box before it is overwritten, so the box only ever
            // grows until a map or unmap clears it.
            const std::int32_t x = std::min(box.x, left);
            const std::int32_t y = std::min(box.y, top);
            box = {x, y, std::max(box.x + box.width, right) - x,
                   std::max(box.y + box.height, bottom) - y};
        }
        // Only the first time the bounding box fills the window is kept; later repaints do not
        // move it.
        if (drawing.drawnNs == 0 && box == w) drawing.drawnNs = event.ns;
    }
}

// Gives the time when the last of the windows was fully drawn, or nothing while one of them is
// missing: windows drawn at 120 and 150 give 150.
std::optional<std::int64_t> ScenarioDesktop::drawnAt(const std::set<xcb_window_t>& windows,
                                                     std::int64_t since) const {
    std::int64_t latest = 0;
    for (xcb_window_t window : windows) {
        const auto map = lastMap_.find(window);
        const auto drawing = drawing_.find(window);
        // since is compared with the map time only. That is enough, because record() clears the
        // drawing at each map, so drawnNs belongs to the current one.
        if (map == lastMap_.end() || map->second < since || !mapped_.contains(window) ||
            drawing == drawing_.end() || drawing->second.drawnNs == 0) {
            return std::nullopt;
        }
        latest = std::max(latest, drawing->second.drawnNs);
    }
    // Without this an empty set would report time 0 as if something had been drawn.
    if (windows.empty()) return std::nullopt;
    return latest;
}

void ScenarioDesktop::record(const TimedEvent& event) {
    // Tested before the switch because the code is known only at run time and cannot be a case
    // label.
    if (damageEvent_ != 0 && event.type() == damageEvent_) {
        recordDamage(event);
        return;
    }
    switch (event.type()) {
        case XCB_CREATE_NOTIFY: {
            const auto* notify = reinterpret_cast<xcb_create_notify_event_t*>(event.event.get());
            // X reports the size without the border while the position is that of the border's
            // outer corner, so the border is added on both sides: 400 wide with a border of 1 is
            // 402.
            const int border = notify->border_width;
            geometry_[notify->window] = {notify->x, notify->y, notify->width + 2 * border,
                                         notify->height + 2 * border};
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* notify = reinterpret_cast<xcb_configure_notify_event_t*>(event.event.get());
            const int border = notify->border_width;
            const Rect rect{notify->x, notify->y, notify->width + 2 * border,
                            notify->height + 2 * border};
            // Unlike geometry_, this is not filled at creation, so a missing entry means that no
            // configure was seen and dragStep() has to ask the server.
            lastConfigure_[notify->window] = {rect, event.ns};
            geometry_[notify->window] = rect;
            ++configureCounts_[notify->window];
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* notify = reinterpret_cast<xcb_map_notify_event_t*>(event.event.get());
            lastMap_[notify->window] = event.ns;
            mapped_.insert(notify->window);
            // Drawing from before this map must not count towards it.
            drawing_.erase(notify->window);
            // The name is asked once, at the first map, and kept until the window is destroyed; a
            // later rename goes unnoticed.
            if (notify->override_redirect && !overrideRedirectNames_.contains(notify->window)) {
                // Asked on the other connection, so that this one never waits for a reply.
                overrideRedirectNames_[notify->window] =
                    control().windowName(notify->window).value_or("");
            }
            // ZELVARO_BENCH_DEBUG=1 lists every map, to see which windows a wait is missing.
            if (std::getenv("ZELVARO_BENCH_DEBUG")) {
                std::fprintf(stderr, "map %x or=%d name=%s\n", notify->window,
                             notify->override_redirect,
                             overrideRedirectNames_[notify->window].c_str());
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* notify = reinterpret_cast<xcb_unmap_notify_event_t*>(event.event.get());
            lastUnmap_[notify->window] = event.ns;
            // lastMap_ keeps its time after an unmap, so mapped_ is what tells drawnAt() that the
            // window is still showing.
            mapped_.erase(notify->window);
            drawing_.erase(notify->window);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            // X reuses the ids of a client that went away: forget everything about them.
            const auto* notify = reinterpret_cast<xcb_destroy_notify_event_t*>(event.event.get());
            overrideRedirectNames_.erase(notify->window);
            lastMap_.erase(notify->window);
            lastUnmap_.erase(notify->window);
            lastConfigure_.erase(notify->window);
            configureCounts_.erase(notify->window);
            geometry_.erase(notify->window);
            mapped_.erase(notify->window);
            drawing_.erase(notify->window);
            break;
        }
        default:
            break;
    }
}

// Records events until done() holds or the time is up, and returns whether it held. done() is
// tested after each batch of queued events, so it sees their combined state and not each step
// between.
bool ScenarioDesktop::pump(const std::function<bool()>& done, double timeoutMs) {
    const std::int64_t deadline = monotonicNs() + msToNs(timeoutMs);
    // Whatever already waits is taken first, without blocking.
    while (auto event = events_.nextEvent(0)) record(*event);
    while (!done()) {
        auto event = events_.nextEvent(deadline);
        // done() gets a last look at the deadline because it may depend on the clock instead of an
        // event, as in pacedDrag().
        if (!event) return done();
        record(*event);
        while (auto more = events_.nextEvent(0)) record(*more);
    }
    return true;
}

std::int64_t ScenarioDesktop::configureCount(xcb_window_t window) const {
    auto found = configureCounts_.find(window);
    return found == configureCounts_.end() ? 0 : found->second;
}

// Includes windows that are currently unmapped, since names are dropped only on destruction.
std::set<xcb_window_t> ScenarioDesktop::overrideRedirectNamed(const std::string& name) const {
    std::set<xcb_window_t> found;
    for (const auto& [window, windowName] : overrideRedirectNames_) {
        if (windowName == name) found.insert(window);
    }
    return found;
}

// The first answer is kept, so ask only once the client is inside its frame.
xcb_window_t ScenarioDesktop::frameOf(xcb_window_t client) {
    if (auto found = frames_.find(client); found != frames_.end()) return found->second;
    const xcb_window_t frame = control().topLevelOf(client);
    frames_[client] = frame;
    return frame;
}

// Asks the server, so the answer is current even when events have not been pumped.
std::optional<Rect> ScenarioDesktop::frameRect(xcb_window_t client) {
    return control().rootGeometry(frameOf(client));
}

// Extents are ordered left, right, top, bottom. An outer size of 800x600 with extents 1, 1, 24, 1
// gives 798x575. The arithmetic is unsigned, so outer must be at least as large as the extents.
std::pair<std::uint32_t, std::uint32_t> ScenarioDesktop::clientSizeFor(xcb_window_t client,
                                                                       const Rect& outer) {
    const auto extents = control().frameExtents(client);
    return {static_cast<std::uint32_t>(outer.width) - extents[0] - extents[1],
            static_cast<std::uint32_t>(outer.height) - extents[2] - extents[3]};
}

bool ScenarioDesktop::placeFrame(xcb_window_t client, const Rect& outer) {
    // No configure would follow a request that changes nothing, and the wait below would run out.
    if (frameRect(client) == outer) return true;
    const auto [width, height] = clientSizeFor(client, outer);
    // The low byte is the gravity, 1 for north-west, which makes x and y the frame's outer corner.
    // Bits 8 to 11 say that x, y, width and height are all given, and the 2 at bit 12 names a
    // pager as the source. The sum is 0x2F01.
    const std::uint32_t flags = 1 | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11) | (2 << 12);
    control().sendRootMessage(client, "_NET_MOVERESIZE_WINDOW",
                              {flags, static_cast<std::uint32_t>(outer.x),
                               static_cast<std::uint32_t>(outer.y), width, height});
    const xcb_window_t frame = frameOf(client);
    // The whole rectangle has to match, so a window manager that adjusts the requested size makes
    // this return false.
    return pump(
        [&] {
            auto seen = lastConfigure_.find(frame);
            return seen != lastConfigure_.end() && seen->second.rect == outer;
        },
        2000);
}

void ScenarioDesktop::movePointer(std::int32_t x, std::int32_t y) {
    control().movePointer(x, y);
    control().sync();
    pointerX_ = x;
    pointerY_ = y;
}

// Presses in the middle of the title bar: a frame at 100,50, 800 wide with a top extent of 24, is
// pressed at 500,62. The button stays down whether this succeeds or not.
bool ScenarioDesktop::beginTitleBarDrag(xcb_window_t client) {
    const auto outer = frameRect(client);
    if (!outer) return false;
    const auto extents = control().frameExtents(client);
    movePointer(outer->x + outer->width / 2, outer->y + static_cast<std::int32_t>(extents[2]) / 2);
    control().button(1, true);
    control().sync();
    // Window managers start a move only past a small threshold.
    for (int step = 0; step < 10; ++step) {
        // Up to ten steps of 4 pixels, 40 in all; the first one that moves the frame ends the
        // search.
        if (dragStep(client, 4, 0)) return true;
    }
    return false;
}

// Moves the pointer once and waits for the frame to change position. It returns at the first such
// change, which need not be the final one.
bool ScenarioDesktop::dragStep(xcb_window_t client, std::int32_t dx, std::int32_t dy) {
    const xcb_window_t frame = frameOf(client);
    // Only a configure that moves the frame counts: the window manager also configures it
    // when it raises the window at the press, and that is no move for anyone watching.
    std::optional<Rect> before;
    if (auto seen = lastConfigure_.find(frame); seen != lastConfigure_.end()) {
        before = seen->second.rect;
    } else {
        before = frameRect(client);
    }
    // Taken before the motion is sent, so a configure caused by it cannot appear older than the
    // step.
    const std::int64_t sent = monotonicNs();
    control().movePointerBy(dx, dy);
    pointerX_ += dx;
    pointerY_ += dy;
    return pump(
        [&] {
            auto seen = lastConfigure_.find(frame);
            if (seen == lastConfigure_.end() || seen->second.ns < sent) return false;
            const Rect& now = seen->second.rect;
            // A change of size alone does not count. With no earlier position known, any new
            // configure does.
            return !before || now.x != before->x || now.y != before->y;
        },
        stepTimeoutMs);
}

// Sends motion at a fixed rate without waiting for the frame, then waits for it to catch up. The
// drag must already be under way, with the button down.
bool ScenarioDesktop::pacedDrag(xcb_window_t client, int steps, std::int32_t dx, std::int32_t dy,
                                std::int64_t intervalNs) {
    const xcb_window_t frame = frameOf(client);
    auto startRect = frameRect(client);
    if (!startRect) return false;
    const std::int64_t first = monotonicNs();
    for (int step = 0; step < steps; ++step) {
        // The events that came meanwhile are read until the report is due, so that the
        // driver's own queue never holds the server back.
        const std::int64_t due = first + step * intervalNs;
        // When the step is already overdue the timeout is negative, and pump() only empties the
        // queue and returns.
        pump([&] { return monotonicNs() >= due; }, nsToMs(due - monotonicNs()));
        control().movePointerBy(dx, dy);
        pointerX_ += dx;
        pointerY_ += dy;
    }
    const std::int32_t endX = startRect->x + steps * dx;
    const std::int32_t endY = startRect->y + steps * dy;
    // The limit grows with the run: 60 steps of 8 ms may take 500 + 480 = 980 ms.
    return pump(
        [&] {
            auto seen = lastConfigure_.find(frame);
            return seen != lastConfigure_.end() && seen->second.rect.x == endX &&
                   seen->second.rect.y == endY;
        },
        stepTimeoutMs + nsToMs(steps * intervalNs));
}

// Each axis moves by at most step: from 0,0 to 25,10 with step 10 the moves are 10,10, then 10,0,
// then 5,0. step must be positive, because with 0 the loop would never end.
bool ScenarioDesktop::dragTo(xcb_window_t client, std::int32_t x, std::int32_t y,
                             std::int32_t step) {
    bool all = true;
    while (pointerX_ != x || pointerY_ != y) {
        const std::int32_t dx = std::clamp(x - pointerX_, -step, step);
        const std::int32_t dy = std::clamp(y - pointerY_, -step, step);
        // dragStep() stands first so that it still runs after a failure; the pointer always
        // reaches the target, and the result tells whether each step moved the frame.
        all = dragStep(client, dx, dy) && all;
    }
    return all;
}

}  // namespace zelvaro::bench
