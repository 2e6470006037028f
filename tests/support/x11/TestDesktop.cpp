#include "e2e/harness/TestDesktop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <stdexcept>

namespace zelvaro::e2e {

namespace {
struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

constexpr auto startTimeout = std::chrono::milliseconds(10000);
}  // namespace

std::string nameOf(WindowManager manager) {
    switch (manager) {
        case WindowManager::openbox:
            return "openbox";
        case WindowManager::fluxbox:
            return "fluxbox";
        case WindowManager::none:
            return "none";
    }
    return "unknown";
}

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height
               << ")";
}

std::vector<TestMonitor> TestDesktop::twoMonitors() {
    return {{"Left", {0, 0, 1440, 900}}, {"Right", {1440, 0, 1920, 1080}}};
}

TestDesktop::TestDesktop(const Options& options) : options_(options) {
    // Code under test reads its X events through the Qt event loop.
    ensureApplication();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zelvaro-testdesktop-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    directory_ = pattern;
    std::filesystem::create_directories(directory_ / ".config");
    for (const TestMonitor& monitor : options_.monitors) {
        options_.width = std::max(options_.width, monitor.rect.x + monitor.rect.width);
        options_.height = std::max(options_.height, monitor.rect.y + monitor.rect.height);
    }
    startServer();
    if (!options_.monitors.empty()) setMonitors(options_.monitors);
    if (options_.windowManager != WindowManager::none) startWindowManager();
}

TestDesktop::~TestDesktop() {
    clients_.clear();
    windowManager_.reset();
    if (connection_) xcb_disconnect(connection_);
    server_.reset();
    std::error_code ignored;
    if (!std::getenv("ZELVARO_KEEP_E2E_LOGS")) std::filesystem::remove_all(directory_, ignored);
}

void TestDesktop::startServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const std::string screen =
        std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    ChildProcess::Options childOptions;
    childOptions.logFile = (directory_ / "Xvfb.log").string();
    childOptions.passFd = fds[1];
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset",
                                 "-nolisten", "tcp", "-screen", "0", screen},
        childOptions);
    close(fds[1]);
    // Xvfb writes the display number and a newline once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.empty() || number.back() != '\n') throw std::runtime_error("Xvfb did not start");
    number.pop_back();
    display_ = ":" + number;
    connection_ = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("cannot connect to " + display_);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

void TestDesktop::startWindowManager() {
    ChildProcess::Options childOptions;
    childOptions.environment = {{"DISPLAY", display_},
                                {"HOME", directory_.string()},
                                {"XDG_CONFIG_HOME", (directory_ / ".config").string()}};
    childOptions.logFile = (directory_ / (nameOf(options_.windowManager) + ".log")).string();
    std::vector<std::string> argv;
    switch (options_.windowManager) {
        case WindowManager::openbox:
            argv = {"openbox", "--sm-disable"};
            break;
        case WindowManager::fluxbox: {
            // Without a background setter installed, the default style's background makes
            // fluxbox show a message window; the overlay turns it off.
            const auto config = directory_ / ".fluxbox";
            std::filesystem::create_directories(config);
            std::ofstream(config / "overlay") << "background: none\n";
            std::ofstream(config / "init")
                << "session.styleOverlay: " << (config / "overlay").string()
                << "\nsession.screen0.workspaces: 4\n";
            argv = {"fluxbox", "-no-slit", "-no-toolbar"};
            break;
        }
        case WindowManager::none:
            return;
    }
    windowManager_ = std::make_unique<ChildProcess>(argv, childOptions);
    // The manager is up when the check window names itself.
    const bool ready = waitUntil(
        [&] {
            const auto check = property32(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
            if (check.empty()) return false;
            const auto self =
                property32(check.front(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
            return !self.empty() && self.front() == check.front();
        },
        startTimeout);
    if (!ready) throw std::runtime_error(nameOf(options_.windowManager) + " did not start");
    // A window manager may announce itself before it redirects new windows to itself, and
    // a window mapped in between stays unmanaged. Map a probe until it is managed.
    const xcb_window_t probe = xcb_generate_id(connection_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const auto listed = [&] {
        const auto list = clientList();
        return std::find(list.begin(), list.end(), probe) != list.end();
    };
    bool managing = false;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (!managing && std::chrono::steady_clock::now() < deadline) {
        xcb_unmap_window(connection_, probe);
        xcb_map_window(connection_, probe);
        sync();
        managing = waitUntil(listed, std::chrono::milliseconds(250));
    }
    xcb_destroy_window(connection_, probe);
    sync();
    if (!managing || !waitUntil([&] { return !listed(); }, startTimeout)) {
        throw std::runtime_error(nameOf(options_.windowManager) + " does not manage windows");
    }
}

xcb_atom_t TestDesktop::atom(const std::string& name) const {
    Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<std::uint32_t> TestDesktop::property32(xcb_window_t window, const std::string& name,
                                                   xcb_atom_t type) const {
    Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom(name), type, 0, 1024), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

std::vector<xcb_window_t> TestDesktop::clientList() const {
    return property32(root_, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
}

void TestDesktop::killServer() {
    clients_.clear();
    windowManager_.reset();
    if (server_) server_->terminate();
}

void TestDesktop::sync() const {
    Owned<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

std::optional<Rect> TestDesktop::clientRect(xcb_window_t client) const {
    Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, client), nullptr));
    Owned<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, client, root_, 0, 0), nullptr));
    if (!geometry || !origin) return std::nullopt;
    return Rect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

std::optional<Rect> TestDesktop::outerFrame(xcb_window_t client) const {
    std::optional<Rect> rect = clientRect(client);
    const auto extents = property32(client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (!rect || extents.size() < 4) return rect;
    const auto e = [&](int i) {
        return static_cast<std::int32_t>(extents[static_cast<std::size_t>(i)]);
    };
    return Rect{rect->x - e(0), rect->y - e(2), rect->width + e(0) + e(1),
                rect->height + e(2) + e(3)};
}

std::optional<Rect> TestDesktop::frameWindow(xcb_window_t client) const {
    xcb_window_t window = client;
    for (int depth = 0; depth < 64; ++depth) {
        Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree) return std::nullopt;
        if (tree->parent == root_) break;
        window = tree->parent;
    }
    Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry) return std::nullopt;
    // The border belongs to what the user sees.
    return Rect{geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                geometry->height + 2 * geometry->border_width};
}

TestWindow TestDesktop::startClient(const std::vector<std::string>& argv) {
    const std::vector<xcb_window_t> before = clientList();
    ChildProcess::Options childOptions;
    childOptions.environment = {{"DISPLAY", display_}, {"HOME", directory_.string()}};
    childOptions.logFile =
        (directory_ / (argv.front() + "-" + std::to_string(++processCount_) + ".log")).string();
    clients_.push_back(std::make_unique<ChildProcess>(argv, childOptions));
    TestWindow window;
    window.pid = clients_.back()->pid();
    const bool managed = waitUntil(
        [&] {
            for (xcb_window_t client : clientList()) {
                if (std::find(before.begin(), before.end(), client) != before.end()) continue;
                // Framed: reparented, decorated, and the frame is on the screen.
                Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
                    connection_, xcb_query_tree(connection_, client), nullptr));
                Owned<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                    connection_, xcb_get_window_attributes(connection_, client), nullptr));
                if (!tree || !attributes || tree->parent == root_ ||
                    attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
                    property32(client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).size() < 4) {
                    return false;
                }
                window.client = client;
                return true;
            }
            return false;
        },
        startTimeout);
    if (!managed) ADD_FAILURE() << argv.front() << " did not appear on " << display_;
    return window;
}

int TestDesktop::run(const std::vector<std::string>& argv) {
    ChildProcess::Options childOptions;
    childOptions.environment = {{"DISPLAY", display_}};
    childOptions.logFile = (directory_ / (argv.front() + ".log")).string();
    ChildProcess process(argv, childOptions);
    return process.wait(startTimeout);
}

void TestDesktop::destroyWindow(const TestWindow& window) {
    xcb_destroy_window(connection_, window.client);
    sync();
    // The server reuses the ids of clients that have gone: wait until the window manager has
    // let go of this one, so that a later window with the same id counts as new.
    const bool released = waitUntil([&] {
        const auto list = clientList();
        return std::find(list.begin(), list.end(), window.client) == list.end();
    });
    if (!released) ADD_FAILURE() << "the window manager still lists a destroyed window";
}

xcb_window_t TestDesktop::createPanel(const Rect& rect, const std::vector<std::uint32_t>& strut) {
    const xcb_window_t window = xcb_generate_id(connection_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_,
                      static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
                      static_cast<std::uint16_t>(rect.width),
                      static_cast<std::uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(strut.size()),
                        strut.data());
    xcb_map_window(connection_, window);
    sync();
    const bool listed = waitUntil([&] {
        const auto list = clientList();
        return std::find(list.begin(), list.end(), window) != list.end();
    });
    if (!listed) ADD_FAILURE() << "the panel was not managed";
    return window;
}

std::vector<Rect> TestDesktop::monitorRects() const {
    Owned<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        connection_, xcb_randr_get_monitors(connection_, root_, 1), nullptr));
    std::vector<Rect> result;
    if (!reply) return result;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const Rect rect{it.data->x, it.data->y, it.data->width, it.data->height};
        if (it.data->primary) {
            result.insert(result.begin(), rect);
        } else {
            result.push_back(rect);
        }
    }
    return result;
}

void TestDesktop::setMonitors(const std::vector<TestMonitor>& monitors) {
    // Monitors that are not wanted go first; the first wanted one takes the output.
    Owned<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        connection_, xcb_randr_get_monitors(connection_, root_, 1), nullptr));
    if (reply) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            Owned<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(
                connection_, xcb_get_atom_name(connection_, it.data->name), nullptr));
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
    if (!waitUntil([&] { return monitors.empty() || monitorRects() == wanted; })) {
        ADD_FAILURE() << "the monitors were not set";
    }
}

bool TestDesktop::isMaximized(xcb_window_t client) const {
    const auto state = property32(client, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const xcb_atom_t vertical = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontal = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    return std::count(state.begin(), state.end(), vertical) &&
           std::count(state.begin(), state.end(), horizontal);
}

void TestDesktop::sendMessage(xcb_window_t window, const std::string& type,
                              std::vector<std::uint32_t> data) {
    char buffer[32] = {};
    auto* message = reinterpret_cast<xcb_client_message_event_t*>(buffer);
    message->response_type = XCB_CLIENT_MESSAGE;
    message->format = 32;
    message->window = window;
    message->type = atom(type);
    data.resize(5);
    std::copy(data.begin(), data.end(), message->data.data32);
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   buffer);
    sync();
}

void TestDesktop::maximize(xcb_window_t client) {
    sendMessage(client, "_NET_WM_STATE",
                {1, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2});
    // The window manager writes the state before it has grown the frame and changed the
    // decorations: wait until the frame spans a whole monitor's width as well.
    const auto done = [&] {
        if (!isMaximized(client)) return false;
        const std::optional<Rect> outer = outerFrame(client);
        if (!outer) return false;
        for (const Rect& monitor : monitorRects()) {
            if (outer->x == monitor.x && outer->width == monitor.width) return true;
        }
        return false;
    };
    if (!waitUntil(done)) ADD_FAILURE() << "the window was not maximized";
}

void TestDesktop::switchDesktop(std::uint32_t desktop) {
    sendMessage(root_, "_NET_CURRENT_DESKTOP", {desktop, XCB_CURRENT_TIME});
}

void TestDesktop::movePointer(std::int32_t x, std::int32_t y) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    sync();
}

void TestDesktop::movePointerBy(std::int32_t dx, std::int32_t dy) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE,
                        static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy), 0);
    sync();
}

void TestDesktop::pressButton(std::uint8_t button) {
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, root_, 0, 0, 0);
    sync();
}

void TestDesktop::releaseButton(std::uint8_t button) {
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, root_, 0, 0, 0);
    sync();
}

xcb_keycode_t TestDesktop::keycodeOf(std::uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Owned<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection_,
        xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!mapping) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        for (int i = 0; i < perCode; ++i) {
            if (syms[code * perCode + i] == keysym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + code);
        }
    }
    return 0;
}

void TestDesktop::pressKey(std::uint32_t keysym) {
    const xcb_keycode_t code = keycodeOf(keysym);
    if (!code) ADD_FAILURE() << "no key for keysym " << keysym;
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
    sync();
}

void TestDesktop::releaseKey(std::uint32_t keysym) {
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycodeOf(keysym), XCB_CURRENT_TIME, root_, 0,
                        0, 0);
    sync();
}

bool TestDesktop::beginTitleBarDrag(const TestWindow& window) {
    const std::optional<Rect> outer = outerFrame(window.client);
    const auto extents = property32(window.client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (!outer || extents.size() < 4) return false;
    movePointer(outer->x + outer->width / 2, outer->y + static_cast<std::int32_t>(extents[2]) / 2);
    pressButton(1);
    // Window managers start a move only past a small threshold.
    for (int step = 0; step < 10; ++step) {
        movePointerBy(4, 0);
        if (waitUntil([&] { return outerFrame(window.client) != outer; },
                      std::chrono::milliseconds(300))) {
            return true;
        }
    }
    return false;
}

bool TestDesktop::dragStep(const TestWindow& window, std::int32_t dx, std::int32_t dy) {
    const std::optional<Rect> before = outerFrame(window.client);
    if (!before) return false;
    movePointerBy(dx, dy);
    Rect expected = *before;
    expected.x += dx;
    expected.y += dy;
    return waitUntil([&] { return outerFrame(window.client) == expected; },
                     std::chrono::milliseconds(2000));
}

}  // namespace zelvaro::e2e
