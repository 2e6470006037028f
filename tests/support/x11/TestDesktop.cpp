/*
 * Runs a private X desktop for tests: an Xvfb server, optionally a window manager and a tray host,
 * and the programs started on it. The constructor brings these up in that order and waits for a
 * sign of readiness from each, since the next one depends on it; the destructor goes the other
 * way. Queries, input and window manager messages go through one connection, control_. Window
 * managers answer in their own time, so results are polled for with waitUntil(). Child programs
 * find the display and their private folders through environment().
 */
#include "support/x11/TestDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "support/x11/Monotonic.h"

namespace zelvaro::x11test {

namespace {
// Bounds each wait for the server, the window manager, the tray host or a client to come up, and
// for a helper program in run() to finish.
constexpr auto startTimeout = std::chrono::milliseconds(10000);
}  // namespace

// The name also goes into the log file's name and the error messages.
std::string nameOf(WindowManager manager) {
    switch (manager) {
        case WindowManager::openbox:
            return "openbox";
        case WindowManager::fluxbox:
            return "fluxbox";
        case WindowManager::xfwm4:
            return "xfwm4";
        case WindowManager::wmaker:
            return "wmaker";
        case WindowManager::pekwm:
            return "pekwm";
        case WindowManager::blackbox:
            return "blackbox";
        case WindowManager::fvwm3:
            return "fvwm3";
        case WindowManager::jwm:
            return "jwm";
        case WindowManager::icewm:
            return "icewm";
        case WindowManager::metacity:
            return "metacity";
        case WindowManager::marco:
            return "marco";
        case WindowManager::mutter:
            return "mutter";
        case WindowManager::kwin:
            return "kwin";
        case WindowManager::none:
            return "none";
    }
    // Reached for a value outside the enumeration. With no default in the switch, compilers can
    // warn when a new enumerator has no case.
    return "unknown";
}

// Leaves out none, which stands for a desktop without a manager. A new manager needs an entry
// here, a name in nameOf() and a command in startWindowManager().
std::vector<WindowManager> allWindowManagers() {
    return {WindowManager::openbox,  WindowManager::fluxbox, WindowManager::xfwm4,
            WindowManager::wmaker,   WindowManager::pekwm,   WindowManager::blackbox,
            WindowManager::fvwm3,    WindowManager::jwm,     WindowManager::icewm,
            WindowManager::metacity, WindowManager::marco,   WindowManager::mutter,
            WindowManager::kwin};
}

std::vector<TestMonitor> TestDesktop::twoMonitors() {
    // The monitors meet at x = 1440 and differ in height. Together they need a screen of 3360 x
    // 1080, and the strip below the left one, from y = 900 to 1079, belongs to no monitor.
    return {{"Left", {0, 0, 1440, 900}}, {"Right", {1440, 0, 1920, 1080}}};
}

TestDesktop::TestDesktop(const Options& options) : options_(options) {
    if (options_.folder.empty()) throw std::invalid_argument("a test desktop needs a folder");
    // The same four folders that environment() hands to the child programs; they must exist before
    // the first of these starts.
    for (const char* sub : {"home", "data", "config", "runtime"}) {
        std::filesystem::create_directories(options_.folder / sub);
    }
    // The XDG rules want the runtime directory open to its owner alone.
    std::filesystem::permissions(options_.folder / "runtime", std::filesystem::perms::owner_all);
    for (const TestMonitor& monitor : options_.monitors) {
        // The screen grows to hold the far edge of each monitor; a larger size given in the
        // options stays. It has to be settled before startServer(), which passes it to Xvfb.
        options_.width = std::max(options_.width, monitor.rect.x + monitor.rect.width);
        options_.height = std::max(options_.height, monitor.rect.y + monitor.rect.height);
    }
    startServer();
    // Needs display_, which startServer() sets. The monitors follow before the window manager, so
    // that it meets the final layout when it starts.
    control_ = std::make_unique<XConnection>(display_);
    if (!options_.monitors.empty()) setMonitors(options_.monitors);
    if (options_.windowManager != WindowManager::none) startWindowManager();
    if (options_.trayHost) startTrayHost();
}

TestDesktop::~TestDesktop() {
    // Programs that use the display go before the server, which would otherwise cut their
    // connections while they still run.
    clients_.clear();
    trayHost_.reset();
    windowManager_.reset();
    control_.reset();
    server_.reset();
}

bool TestDesktop::waitUntil(const std::function<bool()>& condition,
                            std::chrono::milliseconds timeout) const {
    // A wait function in the options replaces the loop below, timeout included.
    if (options_.wait) return options_.wait(condition, timeout);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // The condition is tested before the clock, so even a zero timeout tests it once, and a
        // sleep that ends past the deadline is followed by one more test.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void TestDesktop::fail(const std::string& message) const {
    // Without a handler this throws. A handler may return, and then the caller carries on after
    // the failure, so code behind a call to fail() has to cope with that.
    if (!options_.fail) throw std::runtime_error(message);
    options_.fail(message);
}

void TestDesktop::startServer() {
    // A display number of our own, far from the ones other programs pick by counting up
    // from 0: with -displayfd alone, two servers started at once can pick the same one.
    std::srand(static_cast<unsigned>(getpid() ^ monotonicNs()));
    const std::string screen =
        std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Gives 300 to 899.
        const int number = 300 + std::rand() % 600;
        // A lock file or a socket marks a number as taken. Such a draw uses up one of the twenty
        // attempts. A number taken between this check and the start of Xvfb shows up below, when
        // the server does not report it.
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
            std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
            continue;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        ChildProcess::Options serverOptions;
        serverOptions.logFile = options_.folder / "Xvfb.log";
        // Xvfb is told the descriptor's number as text, so the descriptor must keep that number in
        // the child.
        serverOptions.passFd = fds[1];
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", ":" + std::to_string(number), "-displayfd",
                                     std::to_string(fds[1]), "-noreset", "-nolisten", "tcp",
                                     "-screen", "0", screen},
            serverOptions);
        // With the parent's write end closed, the read below sees the end of the pipe as soon as
        // Xvfb exits, rather than waiting out the timeout.
        close(fds[1]);
        // Xvfb writes the display number and a newline once it accepts connections.
        std::string written;
        const std::int64_t deadline = monotonicNs() + msToNs(startTimeout.count());
        while (written.empty() || written.back() != '\n') {
            pollfd descriptor{fds[0], POLLIN, 0};
            // Worked out anew for each byte, so the limit covers the whole line and not each read.
            const int left = static_cast<int>((deadline - monotonicNs()) / 1'000'000);
            if (left <= 0 || poll(&descriptor, 1, left) <= 0) break;
            char c;
            if (read(fds[0], &c, 1) != 1) break;
            written.push_back(c);
        }
        close(fds[0]);
        // For number 301 the text must be exactly "301" and a newline. An early exit, a timeout or
        // a partial line fails the comparison and leads to another number.
        if (written == std::to_string(number) + "\n" && server_->isRunning()) {
            display_ = ":" + std::to_string(number);
            return;
        }
        server_.reset();
    }
    throw std::runtime_error("Xvfb did not start");
}

std::filesystem::path TestDesktop::writeOpenboxConfig() const {
    // Openbox's own defaults, without edge resistance.
    std::ifstream in("/etc/xdg/openbox/rc.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string config = text.str();
    for (const std::string tag : {"strength", "screen_edge_strength"}) {
        const std::string open = "<" + tag + ">";
        const auto at = config.find(open);
        // When the opening tag is missing, this search starts at npos and finds nothing either, so
        // the text stays as it is.
        const auto end = config.find("</" + tag + ">", at);
        if (at != std::string::npos && end != std::string::npos) {
            // Replaces what lies between the tags: "<strength>10</strength>" becomes
            // "<strength>0</strength>". Just the first element of each name is changed.
            config.replace(at + open.size(), end - at - open.size(), "0");
        }
    }
    auto path = options_.folder / "openbox-rc.xml";
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is handed on.
    std::ofstream(path) << config;
    return path;
}

// Starts the manager and returns once it has proved that it manages windows. That takes up to
// three waits: for its announcement, for the end of WindowMaker's start, and for a probe window to
// enter and leave the client list.
void TestDesktop::startWindowManager() {
    ChildProcess::Options childOptions;
    childOptions.environment = environment();
    childOptions.logFile = options_.folder / (nameOf(options_.windowManager) + ".log");
    std::vector<std::string> argv;
    switch (options_.windowManager) {
        case WindowManager::openbox:
            argv = {"openbox", "--sm-disable"};
            if (!options_.edgeResistance) {
                argv.insert(argv.end(), {"--config-file", writeOpenboxConfig().string()});
            }
            break;
        case WindowManager::fluxbox: {
            // Without a background setter installed, the default style's background makes
            // fluxbox show a message window; the overlay turns it off.
            const auto config = options_.folder / "home" / ".fluxbox";
            // HOME points to this "home" folder, so fluxbox finds the files as its user
            // configuration. They must be written before it starts.
            std::filesystem::create_directories(config);
            std::ofstream(config / "overlay") << "background: none\n";
            std::ofstream(config / "init")
                << "session.styleOverlay: " << (config / "overlay").string()
                << "\nsession.screen0.workspaces: 4\n";
            argv = {"fluxbox", "-no-slit", "-no-toolbar"};
            break;
        }
        case WindowManager::xfwm4:
            // xfwm4 reads its settings through xfconf and ends without a session bus.
            argv = {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"};
            break;
        case WindowManager::wmaker:
            argv = {"wmaker", "--no-dock", "--no-clip", "--dont-restore", "--no-autolaunch"};
            break;
        case WindowManager::pekwm:
            argv = {"pekwm"};
            break;
        case WindowManager::blackbox:
            argv = {"blackbox"};
            break;
        case WindowManager::fvwm3: {
            // The default configuration starts modules whose windows it manages as clients.
            // Large windows are moved as an outline with the server grabbed, which would
            // stall the desktop's own queries until the drag ends: move them opaque.
            const auto config = options_.folder / "home" / "fvwm3.config";
            std::ofstream(config) << "Style * ClickToFocus\nOpaqueMoveSize unlimited\n";
            argv = {"fvwm3", "-f", config.string()};
            break;
        }
        case WindowManager::jwm:
            argv = {"jwm"};
            break;
        case WindowManager::icewm:
            argv = {"icewm"};
            break;
        case WindowManager::metacity:
            argv = {"metacity"};
            break;
        case WindowManager::marco:
            argv = {"marco"};
            break;
        case WindowManager::mutter:
            argv = {"mutter", "--x11"};
            break;
        case WindowManager::kwin:
            argv = {"kwin_x11"};
            break;
        case WindowManager::none:
            // The constructor does not call this method for none; the case keeps the switch
            // complete.
            return;
    }
    windowManager_ = std::make_unique<ChildProcess>(argv, childOptions);
    // The manager is up when the check window names itself.
    const bool ready = waitUntil(
        [&] {
            // The root names a check window, and that window must name itself with the same
            // property. The root's value alone could refer to a window that is gone or not yet set
            // up.
            const auto check = property32(root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
            if (check.empty()) return false;
            const auto self =
                property32(check.front(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
            return !self.empty() && self.front() == check.front();
        },
        startTimeout);
    if (!ready) throw std::runtime_error(nameOf(options_.windowManager) + " did not start");
    // WindowMaker announces itself before it has finished starting, and a window it manages
    // and lets go of meanwhile (the probe below) now and then makes it crash (SIGSEGV) when
    // it enters its first workspace at the end of the start; its watchdog's crash dialog
    // then keeps the server grabbed, so every client blocks. It sets _NET_CURRENT_DESKTOP
    // just after that step.
    if (options_.windowManager == WindowManager::wmaker &&
        !waitUntil(
            [&] { return !property32(root(), "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL).empty(); },
            startTimeout)) {
        throw std::runtime_error("wmaker did not finish starting");
    }
    // A window manager may announce itself before it redirects new windows to itself, and
    // a window mapped in between stays unmanaged. Map a probe until it is managed.
    xcb_connection_t* c = connection();
    // A plain 10 x 10 window that belongs to the test's own connection, so no client program is
    // needed to try the manager out.
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root(), 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, control_->screen().root_visual, 0, nullptr);
    const auto listed = [&] {
        const auto list = clientList();
        return std::find(list.begin(), list.end(), probe) != list.end();
    };
    // Mapped again only while it is still a child of the root: a window manager that has
    // reparented it is managing it, and unmapping it then would withdraw it again.
    const auto onRoot = [&] {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr));
        return tree && tree->parent == root();
    };
    bool managing = false;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    xcb_map_window(c, probe);
    sync();
    while (!managing && std::chrono::steady_clock::now() < deadline) {
        // Each round gives the manager 250 ms to list the probe. Within the ten seconds that
        // allows about 40 rounds, and the probe is mapped again in those where it still sits on
        // the root.
        managing = waitUntil(listed, std::chrono::milliseconds(250));
        if (!managing && onRoot()) {
            xcb_unmap_window(c, probe);
            xcb_map_window(c, probe);
            sync();
        }
    }
    xcb_destroy_window(c, probe);
    sync();
    // The probe must also leave the list again; otherwise startClient() could take its snapshot
    // with a destroyed window in it.
    if (!managing || !waitUntil([&] { return !listed(); }, startTimeout)) {
        throw std::runtime_error(nameOf(options_.windowManager) + " does not manage windows");
    }
}

void TestDesktop::startTrayHost() {
    ChildProcess::Options trayOptions;
    trayOptions.environment = environment();
    trayOptions.logFile = options_.folder / "trayer.log";
    trayHost_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype",
                                 "request", "--height", "24"},
        trayOptions);
    // A tray host owns the system tray selection of the screen.
    const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0");
    const bool owned = waitUntil(
        [&] {
            XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
                connection(), xcb_get_selection_owner(connection(), selection), nullptr));
            // A running process is not enough: programs that want a tray icon look for the owner
            // of this selection, so the tray is usable from the moment there is one.
            return owner && owner->owner != XCB_WINDOW_NONE;
        },
        startTimeout);
    if (!owned) throw std::runtime_error("the tray host did not start");
}

std::vector<TestMonitor> TestDesktop::monitors() const {
    if (!options_.monitors.empty()) return options_.monitors;
    // Without configured monitors the whole screen counts as one, so callers need not handle an
    // empty list.
    return {{"screen", {0, 0, options_.width, options_.height}}};
}

std::map<std::string, std::optional<std::string>> TestDesktop::environment() const {
    // These entries override what the children would inherit. The two without a value are removed,
    // so that programs do not find the session bus or the Wayland display of whoever runs the
    // tests.
    return {{"DISPLAY", display_},
            {"HOME", (options_.folder / "home").string()},
            {"XDG_DATA_HOME", (options_.folder / "data").string()},
            {"XDG_CONFIG_HOME", (options_.folder / "config").string()},
            {"XDG_RUNTIME_DIR", (options_.folder / "runtime").string()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt}};
}

xcb_atom_t TestDesktop::atom(const std::string& name) const { return control_->atom(name); }

std::vector<std::uint32_t> TestDesktop::property32(xcb_window_t window, const std::string& name,
                                                   xcb_atom_t type) const {
    return control_->property32(window, name, type);
}

std::vector<xcb_window_t> TestDesktop::clientList() const { return control_->clientList(); }

bool TestDesktop::supports(const std::string& hint) const {
    // The window manager lists its hints on the root window. Without a manager the list is empty
    // and the answer is false.
    const auto supported = property32(root(), "_NET_SUPPORTED", XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), atom(hint)) != supported.end();
}

void TestDesktop::killServer() {
    clients_.clear();
    trayHost_.reset();
    windowManager_.reset();
    // The server process ends here but server_ and control_ keep their objects, so the destructor
    // can run as usual. control_ has no server to talk to from then on.
    if (server_) server_->terminate();
}

void TestDesktop::sync() const { control_->sync(); }

std::optional<Rect> TestDesktop::clientRect(xcb_window_t client) const {
    return control_->clientRect(client);
}

std::optional<Rect> TestDesktop::outerFrame(xcb_window_t client) const {
    return control_->outerFrame(client);
}

std::optional<Rect> TestDesktop::frameWindow(xcb_window_t client) const {
    // Gives the geometry of the top-level window that holds the client, which under a reparenting
    // manager is the frame. There is no result when no such window is found.
    const xcb_window_t frame = control_->topLevelOf(client);
    if (frame == XCB_WINDOW_NONE) return std::nullopt;
    return control_->rootGeometry(frame);
}

TestWindow TestDesktop::startClient(const std::vector<std::string>& argv) {
    // Taken before the program starts: a window that is not in this list later counts as new.
    const std::vector<xcb_window_t> before = clientList();
    ChildProcess::Options childOptions;
    childOptions.environment = environment();
    // The counter gives each start its own log, such as xterm-1.log and then xterm-2.log. The
    // program's name becomes part of a file name, so it should be a bare name without slashes.
    childOptions.logFile =
        options_.folder / (argv.front() + "-" + std::to_string(++processCount_) + ".log");
    clients_.push_back(std::make_unique<ChildProcess>(argv, childOptions));
    TestWindow window;
    window.pid = clients_.back()->pid();
    xcb_connection_t* c = connection();
    const bool managed = waitUntil(
        [&] {
            for (xcb_window_t client : clientList()) {
                if (std::find(before.begin(), before.end(), client) != before.end()) continue;
                // Zelvaro's own panel window, which it opens at start where there is no tray,
                // may be managed meanwhile: never the client started here.
                XcbReply<xcb_get_property_reply_t> wmClass(xcb_get_property_reply(
                    c, xcb_get_property(c, 0, client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 16),
                    nullptr));
                // The property's value has no terminating null, so its length is checked before
                // the seven letters are compared. The test covers just the beginning of the value.
                if (wmClass && xcb_get_property_value_length(wmClass.get()) >= 7 &&
                    std::string_view(
                        static_cast<const char*>(xcb_get_property_value(wmClass.get())), 7) ==
                        "zelvaro") {
                    continue;
                }
                // Framed: reparented, decorated, and the frame is on the screen.
                XcbReply<xcb_query_tree_reply_t> tree(
                    xcb_query_tree_reply(c, xcb_query_tree(c, client), nullptr));
                XcbReply<xcb_get_window_attributes_reply_t> attributes(
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, client),
                                                    nullptr));
                // The extents count only where the manager announces them; waiting for them under
                // another manager would run into the timeout.
                if (!tree || !attributes || tree->parent == root() ||
                    attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
                    (supports("_NET_FRAME_EXTENTS") &&
                     property32(client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).size() < 4)) {
                    // The client is there but not ready. The next poll starts over with a fresh
                    // client list.
                    return false;
                }
                window.client = client;
                return true;
            }
            return false;
        },
        startTimeout);
    if (!managed) fail(argv.front() + " did not appear on " + display_);
    return window;
}

int TestDesktop::run(const std::vector<std::string>& argv) {
    ChildProcess::Options childOptions;
    childOptions.environment = environment();
    childOptions.logFile = options_.folder / "helpers.log";
    ChildProcess process(argv, childOptions);
    // Runs the program to its end and returns its exit status, or -1 on timeout. In that case the
    // destructor of the local process object ends the program.
    return process.wait(startTimeout).value_or(-1);
}

void TestDesktop::destroyWindow(const TestWindow& window) {
    // X lets any client destroy another one's window. The program that owned it stays in clients_
    // and is ended with the others.
    xcb_destroy_window(connection(), window.client);
    sync();
    // The server reuses the ids of clients that have gone: wait until the window manager has
    // let go of this one, so that a later window with the same id counts as new.
    const bool released = waitUntil([&] {
        const auto list = clientList();
        return std::find(list.begin(), list.end(), window.client) == list.end();
    });
    if (!released) fail("the window manager still lists a destroyed window");
}

// Opens a dock window that reserves screen space. The strut is written as given; the window
// manager hints define twelve numbers for it, the four widths first and then a start and an end
// for each side.
xcb_window_t TestDesktop::createPanel(const Rect& rect, const std::vector<std::uint32_t>& strut) {
    xcb_connection_t* c = connection();
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root(), static_cast<std::int16_t>(rect.x),
                      static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
                      static_cast<std::uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      control_->screen().root_visual, 0, nullptr);
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    // Type and strut are set before the window is mapped, because a manager decides how to treat a
    // window when it is asked to map it.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(strut.size()),
                        strut.data());
    xcb_map_window(c, window);
    sync();
    const bool listed = waitUntil([&] {
        const auto list = clientList();
        return std::find(list.begin(), list.end(), window) != list.end();
    });
    if (!listed) fail("the panel was not managed");
    return window;
}

std::vector<Rect> TestDesktop::monitorRects() const { return control_->monitorRects(); }

void TestDesktop::setMonitors(const std::vector<TestMonitor>& monitors) {
    // Monitors that are not wanted go first; the first wanted one takes the output.
    xcb_connection_t* c = connection();
    XcbReply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root(), 1), nullptr));
    if (reply) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            XcbReply<xcb_get_atom_name_reply_t> name(
                xcb_get_atom_name_reply(c, xcb_get_atom_name(c, it.data->name), nullptr));
            // The server derives automatic monitors from its outputs by itself, so there is
            // nothing to delete for them.
            if (!name || it.data->automatic) continue;
            const std::string text(
                xcb_get_atom_name_name(name.get()),
                static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
            const bool wanted = std::any_of(monitors.begin(), monitors.end(),
                                            [&](const TestMonitor& m) { return m.name == text; });
            if (!wanted) run({"xrandr", "--delmonitor", text});
        }
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Rect& r = monitors[i].rect;
        // Physical sizes at 96 dpi.
        const std::string geometry =
            std::to_string(r.width) + "/" + std::to_string(r.width * 254 / 960) + "x" +
            std::to_string(r.height) + "/" + std::to_string(r.height * 254 / 960) + "+" +
            std::to_string(r.x) + "+" + std::to_string(r.y);
        run({"xrandr", "--setmonitor", monitors[i].name, geometry, i == 0 ? "screen" : "none"});
    }
    if (!monitors.empty()) run({"xrandr", "--output", "screen", "--primary"});
    std::vector<Rect> wanted;
    for (const TestMonitor& monitor : monitors) wanted.push_back(monitor.rect);
    // The rectangles must match in order as well as in value. An empty list of monitors has
    // nothing to wait for.
    if (!waitUntil([&] { return monitors.empty() || monitorRects() == wanted; })) {
        fail("the monitors were not set");
    }
}

bool TestDesktop::isMaximized(xcb_window_t client) const {
    const auto state = property32(client, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const xcb_atom_t vertical = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontal = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    // Both directions are required; a window maximized in one of them does not count.
    return std::count(state.begin(), state.end(), vertical) &&
           std::count(state.begin(), state.end(), horizontal);
}

void TestDesktop::maximize(xcb_window_t client) {
    // In this message 1 adds the two named states and 2 marks the sender as a pager or similar
    // tool rather than the application itself. Both states go in one message, so the manager can
    // apply them together.
    control_->sendRootMessage(
        client, "_NET_WM_STATE",
        {1, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2});
    sync();
    // The window manager writes the state before it has grown the frame and changed the
    // decorations: wait until the frame spans a whole monitor's width as well (IceWM puts
    // the side borders of a maximized frame beyond the monitor's edges).
    const auto done = [&] {
        if (!isMaximized(client)) return false;
        const std::optional<Rect> outer = outerFrame(client);
        if (!outer) return false;
        for (const Rect& monitor : monitorRects()) {
            // The right edge may pass the monitor's by up to twice the overhang on the left. On a
            // monitor from 1440 to 3360, a frame from 1435 to 3365 hangs over by 5 on each side
            // and passes, as the limit is 3370. The height is not compared, since a panel may take
            // part of it.
            if (outer->x <= monitor.x && outer->x + outer->width >= monitor.x + monitor.width &&
                outer->x + outer->width <= monitor.x + monitor.width + 2 * (monitor.x - outer->x)) {
                return true;
            }
        }
        return false;
    };
    if (!waitUntil(done)) fail("the window was not maximized");
}

void TestDesktop::switchDesktop(std::uint32_t desktop) {
    // This asks the window manager to switch and does not wait until it has; a caller that depends
    // on the new desktop has to wait for it.
    control_->sendRootMessage(root(), "_NET_CURRENT_DESKTOP", {desktop, XCB_CURRENT_TIME});
    sync();
}

void TestDesktop::movePointer(std::int32_t x, std::int32_t y) {
    control_->movePointer(x, y);
    sync();
}

void TestDesktop::movePointerBy(std::int32_t dx, std::int32_t dy) {
    control_->movePointerBy(dx, dy);
    sync();
}

void TestDesktop::pressButton(std::uint8_t button) {
    // The button stays down until releaseButton(), which lets a drag stretch over several calls.
    control_->button(button, true);
    sync();
}

void TestDesktop::releaseButton(std::uint8_t button) {
    control_->button(button, false);
    sync();
}

void TestDesktop::pressKey(std::uint32_t keysym) {
    // A keysym that no key produces is reported here. releaseKey() passes over the same case
    // silently, so one missing key is not reported twice.
    if (!control_->keycodeOf(keysym)) {
        fail("no key for keysym " + std::to_string(keysym));
        return;
    }
    control_->key(keysym, true);
    sync();
}

void TestDesktop::releaseKey(std::uint32_t keysym) {
    if (!control_->keycodeOf(keysym)) return;
    control_->key(keysym, false);
    sync();
}

// Presses the title bar and moves the pointer until the frame follows. On true the button is still
// down: the caller goes on with dragStep() and has to release it. On false the button is up.
bool TestDesktop::beginTitleBarDrag(const TestWindow& window, std::int32_t stepX,
                                    std::int32_t stepY) {
    // Where the manager publishes no extents (Blackbox), they are measured from its frame,
    // which may not have grown around the client yet when the client is already framed.
    std::vector<std::uint32_t> extents;
    waitUntil(
        [&] {
            extents = control_->frameExtents(window.client);
            // The extents come as left, right, top and bottom, so index 2 is the height of the
            // title bar. If it stays zero there is nothing to grab, and the check after the wait
            // returns false.
            return extents[2] != 0;
        },
        std::chrono::milliseconds(2000));
    const std::optional<Rect> outer = outerFrame(window.client);
    if (!outer || extents[2] == 0) return false;
    // Mutter takes a press on a frame for a move only once it has shown the window, about
    // 100 ms after it framed and mapped it, and tells of that nowhere: a press that starts
    // no move is released and tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Aims at the middle of the title bar: a frame at (100, 50), 400 wide and with a top of
        // 24, is pressed at (300, 62). Each attempt returns to this point, because the steps of
        // the previous one moved the pointer away.
        movePointer(outer->x + outer->width / 2,
                    outer->y + static_cast<std::int32_t>(extents[2]) / 2);
        pressButton(1);
        // Window managers start a move only past a small threshold.
        for (int step = 0; step < 10; ++step) {
            movePointerBy(stepX, stepY);
            // Compared with the place before the press. The steps it takes until the frame moves
            // depend on the manager's threshold, so up to ten are tried, each with 300 ms to show
            // an effect.
            if (waitUntil([&] { return outerFrame(window.client) != outer; },
                          std::chrono::milliseconds(300))) {
                return true;
            }
        }
        releaseButton(1);
    }
    return false;
}

bool TestDesktop::dragStep(const TestWindow& window, std::int32_t dx, std::int32_t dy) {
    // Measured afresh for each step, so the distance lost to the threshold at the beginning of the
    // drag does not matter.
    const std::optional<Rect> before = outerFrame(window.client);
    if (!before) return false;
    movePointerBy(dx, dy);
    Rect expected = *before;
    expected.x += dx;
    expected.y += dy;
    // The frame must follow the pointer exactly. If the manager holds it back or snaps it to an
    // edge, the wait runs out and the result is false.
    return waitUntil([&] { return outerFrame(window.client) == expected; },
                     std::chrono::milliseconds(2000));
}

// Looks at direct children of the root and at their own WM_NAME. A client inside a window
// manager's frame is not such a child, so it is not found by its title here.
std::vector<Rect> TestDesktop::mappedTopLevelsTitled(const std::string& title) const {
    xcb_connection_t* c = connection();
    std::vector<Rect> found;
    // One consistent reading: Zelvaro maps a window far off screen and moves it back while
    // it makes it ready, and a map state and a place read a moment apart could show it
    // viewable where it never was.
    xcb_grab_server(c);
    struct Ungrab {
        xcb_connection_t* c;
        // Runs on each way out of the method. The flush matters: xcb buffers requests, and until
        // the ungrab is sent the other clients of the server stay blocked.
        ~Ungrab() {
            xcb_ungrab_server(c);
            xcb_flush(c);
        }
    } ungrab{c};
    XcbReply<xcb_get_geometry_reply_t> rootGeometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, root()), nullptr));
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr));
    if (!tree || !rootGeometry) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        // Accepts any property type, since titles are stored as STRING or as UTF8_STRING. The
        // length counts units of four bytes, so up to 1024 bytes are read, and longer titles are
        // compared by that part.
        XcbReply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
            nullptr));
        if (!name) continue;
        const std::string text(static_cast<const char*>(xcb_get_property_value(name.get())),
                               static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
        if (text != title) continue;
        XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr));
        if (!geometry) continue;
        // True if at least one pixel column and row overlap the root. A window 200 wide at x =
        // -300 ends at -100 and is left out; at x = -199 it still shows one column.
        const bool onRoot = geometry->x + geometry->width > 0 &&
                            geometry->y + geometry->height > 0 &&
                            geometry->x < rootGeometry->width && geometry->y < rootGeometry->height;
        if (onRoot) found.push_back({geometry->x, geometry->y, geometry->width, geometry->height});
    }
    return found;
}

}  // namespace zelvaro::x11test
