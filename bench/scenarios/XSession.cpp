/*
 * Builds a private X desktop step by step and takes it down in reverse. The constructor starts
 * Xvfb, connects to it, lays out the monitors, then starts Openbox and the optional tray host, and
 * goes on after each program only when the X server shows that it is ready. A step that does not
 * succeed in time throws. The programs run here get their display and folders from environment(),
 * which is usable once startServer has set display_.
 */
#include "XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Monotonic.h"

namespace zelvaro::bench {

namespace {

// Limit for each server attempt, for Openbox and the tray host to announce themselves, and for a
// helper program started by run().
constexpr double startTimeoutMs = 10'000;

// Waits until `done` holds, checking every few milliseconds; false on timeout.
template <typename Condition>
bool pollUntil(Condition done, double timeoutMs) {
    // The condition is tested before the clock, so it gets at least one check whatever the
    // timeout.
    const std::int64_t deadline = monotonicNs() + msToNs(timeoutMs);
    while (!done()) {
        if (monotonicNs() > deadline) return false;
        usleep(5'000);
    }
    return true;
}

}  // namespace

XSession::XSession(const std::filesystem::path& folder, const Options& options) : folder_(folder) {
    std::filesystem::create_directories(folder_ / "home");
    std::filesystem::create_directories(folder_ / "data");
    std::filesystem::create_directories(folder_ / "config");
    std::filesystem::create_directories(folder_ / "runtime");
    // The XDG base directory specification wants the runtime folder open to its owner alone.
    std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);

    // Must come first: the connection and environment() need the display name it sets.
    startServer(options);
    control_ = std::make_unique<XConnection>(display_);

    // Done before Openbox starts, so that it finds the final monitor layout.
    if (!options.monitors.empty()) setMonitors(options.monitors);
    monitors_ = options.monitors;
    // Without configured monitors one entry covers the whole screen, so monitors() is never empty.
    if (monitors_.empty()) monitors_.push_back({"screen", {0, 0, options.width, options.height}});

    Subprocess::Options wmOptions;
    wmOptions.environment = environment();
    wmOptions.logFile = folder_ / "openbox.log";
    windowManager_ = std::make_unique<Subprocess>(
        std::vector<std::string>{"openbox", "--sm-disable", "--config-file",
                                 writeOpenboxConfig().string()},
        wmOptions);
    // A window manager following the EWMH standard puts this property on the root window once it
    // runs.
    if (!pollUntil(
            [this] {
                return !control_
                            ->property32(control_->root(), "_NET_SUPPORTING_WM_CHECK",
                                         XCB_ATOM_WINDOW)
                            .empty();
            },
            startTimeoutMs)) {
        throw std::runtime_error("the window manager did not start");
    }
    // Openbox announces itself before it handles map requests: one made too early is never
    // answered. A probe window, mapped again until it is managed, tells when it is ready.
    const xcb_window_t probe = xcb_generate_id(control_->get());
    xcb_create_window(control_->get(), XCB_COPY_FROM_PARENT, probe, control_->root(), 0, 0, 50, 50,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, control_->screen().root_visual, 0, nullptr);
    bool managed = false;
    for (int attempt = 0; attempt < 50 && !managed; ++attempt) {
        // Mapping a window that is already mapped does nothing, so it is unmapped first to make
        // each attempt a fresh map request. Up to 50 attempts of 200 ms give about ten seconds.
        xcb_unmap_window(control_->get(), probe);
        xcb_map_window(control_->get(), probe);
        managed = pollUntil(
            [&] {
                // The window manager sets WM_STATE on the windows it manages, so its presence
                // shows that the map request was handled.
                return !control_->property32(probe, "WM_STATE", control_->atom("WM_STATE")).empty();
            },
            200);
    }
    // The probe must be gone before the desktop is used, or it would count as one more window.
    xcb_destroy_window(control_->get(), probe);
    control_->sync();
    if (!managed) throw std::runtime_error("the window manager does not manage windows");

    if (options.trayHost) {
        Subprocess::Options trayOptions;
        trayOptions.environment = environment();
        trayOptions.logFile = folder_ / "trayer.log";
        trayHost_ = std::make_unique<Subprocess>(
            std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype",
                                     "request", "--height", "24"},
            trayOptions);
        // A tray host owns the system tray selection of the screen.
        const xcb_atom_t selection = control_->atom("_NET_SYSTEM_TRAY_S0");
        // The selection's name ends in the screen number, here 0. The property of having an owner
        // is what is waited for, not the process, which exists before it is ready.
        if (!pollUntil(
                [&] {
                    XReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
                        control_->get(), xcb_get_selection_owner(control_->get(), selection),
                        nullptr));
                    return owner && owner->owner != XCB_WINDOW_NONE;
                },
                startTimeoutMs)) {
            throw std::runtime_error("the tray host did not start");
        }
    }
}

void XSession::startServer(const Options& options) {
    // A display number of our own, far from the ones other programs pick by counting up
    // from 0: with -displayfd alone, two servers started at once can pick the same one.
    std::srand(static_cast<unsigned>(getpid() ^ monotonicNs()));
    const std::string screen =
        std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Gives 300 to 899.
        const int number = 300 + std::rand() % 600;
        // Lock file or socket means the number is taken. Another server can still claim it after
        // this check; the attempt then fails below and the loop draws a new number.
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
            std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
            continue;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        Subprocess::Options serverOptions;
        serverOptions.logFile = folder_ / "Xvfb.log";
        // The pipe is close-on-exec, so its write end has to be passed on explicitly, under the
        // number given to -displayfd.
        serverOptions.passFd = fds[1];
        server_ = std::make_unique<Subprocess>(
            std::vector<std::string>{"Xvfb", ":" + std::to_string(number), "-displayfd",
                                     std::to_string(fds[1]), "-noreset", "-nolisten", "tcp",
                                     "-screen", "0", screen},
            serverOptions);
        // With our copy closed, a server that dies early closes the pipe, and the loop below ends
        // at once instead of waiting for the timeout.
        close(fds[1]);
        // Xvfb writes the display number and a newline once it accepts connections.
        std::string written;
        const std::int64_t deadline = monotonicNs() + msToNs(startTimeoutMs);
        while (written.empty() || written.back() != '\n') {
            pollfd descriptor{fds[0], POLLIN, 0};
            // The time left is worked out anew for each byte, so the limit holds for the whole
            // answer and not for each read.
            const int left = static_cast<int>((deadline - monotonicNs()) / 1'000'000);
            if (left <= 0 || poll(&descriptor, 1, left) <= 0) break;
            char c;
            if (read(fds[0], &c, 1) != 1) break;
            written.push_back(c);
        }
        close(fds[0]);
        // The answer must name the display asked for: for 412 that is "412" and a newline.
        if (written == std::to_string(number) + "\n" && server_->isRunning()) {
            display_ = ":" + std::to_string(number);
            return;
        }
        // Ends the failed server before the next attempt.
        server_.reset();
    }
    throw std::runtime_error("Xvfb did not start");
}

std::filesystem::path XSession::writeOpenboxConfig() const {
    // Openbox's own defaults, without edge resistance: a window held at a screen or window
    // edge does not move for a few steps, and a step that moves nothing gives no event.
    std::ifstream in("/etc/xdg/openbox/rc.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string config = text.str();
    for (const std::string tag : {"strength", "screen_edge_strength"}) {
        // The bracket belongs to the search: without it, "strength" would also match inside
        // "screen_edge_strength".
        const std::string open = "<" + tag + ">";
        const auto at = config.find(open);
        const auto end = config.find("</" + tag + ">", at);
        if (at != std::string::npos && end != std::string::npos) {
            // Just the text between the tags changes, so a value of 20 becomes 0 and the tags
            // stay.
            config.replace(at + open.size(), end - at - open.size(), "0");
        }
    }
    const auto path = folder_ / "openbox-rc.xml";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Openbox is given its path.
    std::ofstream(path) << config;
    return path;
}

XSession::~XSession() {
    // Clients go before the server they are connected to; the server is last.
    trayHost_.reset();
    windowManager_.reset();
    control_.reset();
    server_.reset();
}

std::map<std::string, std::optional<std::string>> XSession::environment() const {
    // Entries without a value are unset in the child. With the xcb platform chosen and no Wayland
    // display, Qt programs stay on this X server even when the driver runs in a Wayland session.
    return {{"DISPLAY", display_},
            {"HOME", (folder_ / "home").string()},
            {"XDG_DATA_HOME", (folder_ / "data").string()},
            {"XDG_CONFIG_HOME", (folder_ / "config").string()},
            {"XDG_RUNTIME_DIR", (folder_ / "runtime").string()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt}};
}

int XSession::run(const std::vector<std::string>& argv) {
    Subprocess::Options options;
    options.environment = environment();
    options.logFile = folder_ / "helpers.log";
    Subprocess program(argv, options);
    // A program still running at the timeout yields -1 and is ended when it goes out of scope.
    return program.waitExit(startTimeoutMs).value_or(-1);
}

void XSession::setMonitors(const std::vector<Monitor>& monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // 96 dpi is 25.4 / 96 mm per pixel, written as 254 / 960 to stay in integers. A 1440 by
        // 900 monitor at the origin becomes 1440/381x900/238+0+0, fractions dropped.
        const XRect& r = monitors[i].rect;
        // Physical sizes at 96 dpi.
        const std::string geometry =
            std::to_string(r.width) + "/" + std::to_string(r.width * 254 / 960) + "x" +
            std::to_string(r.height) + "/" + std::to_string(r.height * 254 / 960) + "+" +
            std::to_string(r.x) + "+" + std::to_string(r.y);
        // The first monitor takes the output named screen; the others are created without an
        // output.
        if (run({"xrandr", "--setmonitor", monitors[i].name, geometry,
                 i == 0 ? "screen" : "none"}) != 0) {
            throw std::runtime_error("xrandr --setmonitor failed");
        }
    }
    run({"xrandr", "--output", "screen", "--primary"});
}

}  // namespace zelvaro::bench
