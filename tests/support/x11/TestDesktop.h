#pragma once

// The X11 test desktop of the end-to-end tests and the benchmark scenarios: a private X
// server with a window manager, client windows and synthetic input, all owned by one object
// and torn down with it.
//
//   TestDesktop desktop({.windowManager = WindowManager::openbox,
//                        .monitors = TestDesktop::twoMonitors(), .folder = logs});
//   TestWindow logo = desktop.startClient({"xlogo", "-geometry", "200x150+100+100"});
//   desktop.beginTitleBarDrag(logo);                     // press on the title bar, drag starts
//   desktop.dragStep(logo, 10, 0);                       // one relative motion, waits for the move
//   desktop.releaseButton(1);
//
// - Every TestDesktop starts its own Xvfb on a display of its own, optionally sets RandR
//   monitors, starts the window manager (or none) and waits until it announces itself
//   (_NET_SUPPORTING_WM_CHECK; WindowMaker: until it has finished starting) and manages a
//   probe window; a system tray host on request.
//   Its folder holds every process's log and the home, data, configuration and runtime
//   folders of the programs run on it (environment()).
// - destroyWindow() returns once the window manager has let go of the window: X reuses the
//   ids of clients that have gone, so a later client may get the same window id.
// - startClient() starts a program and returns once its window is managed, framed and
//   mapped. xlogo has no resize increments; xterm has them (6x13 pixels with the default font).
// - Input goes through XTEST on the desktop's own connection (control()): absolute and
//   relative pointer motion, buttons, and keys by keysym. Each call here returns after a round
//   trip, so the server has seen it; what the window manager does with it comes later: wait
//   for it.
// - Geometry is read straight from the server: outerFrame() is the client grown by
//   _NET_FRAME_EXTENTS (measured from the frame where the manager sets none),
//   frameWindow() the window manager's own top-level window.
// - Waits check their condition over and over, bounded; Options::wait lets a test program
//   run its event loop meanwhile. What goes wrong after the start is reported through
//   Options::fail (by default thrown); a desktop that cannot start throws.
// All coordinates here are X root pixels.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/x11/ChildProcess.h"
#include "support/x11/XConnection.h"

namespace zelvaro::x11test {

// `none` leaves the desktop without a window manager. Each of the others is the Debian
// package's program with its default configuration, in the desktop's own home folder.
enum class WindowManager {
    openbox,
    fluxbox,
    xfwm4,  // with a session bus of its own (xfconf needs one), without its compositor
    wmaker,
    pekwm,
    blackbox,
    fvwm3,
    jwm,
    icewm,
    metacity,
    marco,
    mutter,  // --x11: it composites as well
    kwin,    // kwin_x11, with the Breeze decoration
    none
};
std::string nameOf(WindowManager manager);
// GoogleTest prints a parameter with this.
inline void PrintTo(WindowManager manager, std::ostream* out) { *out << nameOf(manager); }
// Every window manager above but none.
std::vector<WindowManager> allWindowManagers();

// A RandR monitor as `xrandr --setmonitor` makes it; the first takes the output and is primary.
struct TestMonitor {
    std::string name;
    Rect rect;
};

struct TestWindow {
    xcb_window_t client = XCB_WINDOW_NONE;
    pid_t pid = -1;
};

class TestDesktop {
  public:
    // Runs until `condition` holds or `timeout` passes; whether it held.
    using Wait = std::function<bool(const std::function<bool()>& condition,
                                    std::chrono::milliseconds timeout)>;

    struct Options {
        WindowManager windowManager = WindowManager::openbox;
        std::int32_t width = 1440;  // of the X screen; grown to hold the monitors
        std::int32_t height = 900;
        std::vector<TestMonitor> monitors;  // empty: the server's own single monitor
        std::filesystem::path folder{};     // made when missing; never removed
        bool trayHost = false;              // trayer, owning the system tray selection
        // Openbox without edge resistance: a window held at a screen or window edge does not
        // move for a few steps, and a step that moves nothing gives no event.
        bool edgeResistance = true;
        Wait wait{};                                     // none: check every 2 ms
        std::function<void(const std::string&)> fail{};  // none: throw std::runtime_error
    };
    // A 1440x900 primary with a 1920x1080 monitor at its right (screen 3360x1080).
    static std::vector<TestMonitor> twoMonitors();

    explicit TestDesktop(const Options& options);
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    const std::string& display() const { return display_; }
    XConnection& control() const { return *control_; }
    xcb_connection_t* connection() const { return control_->get(); }
    xcb_window_t root() const { return control_->root(); }
    const std::filesystem::path& logDirectory() const { return options_.folder; }
    const std::filesystem::path& folder() const { return options_.folder; }
    WindowManager windowManager() const { return options_.windowManager; }
    pid_t windowManagerPid() const { return windowManager_ ? windowManager_->pid() : -1; }
    pid_t serverPid() const { return server_ ? server_->pid() : -1; }
    // The monitors asked for, or the whole screen when none were.
    std::vector<TestMonitor> monitors() const;
    // The environment of a program run on this desktop, with private home, data,
    // configuration and runtime folders and no session bus.
    std::map<std::string, std::optional<std::string>> environment() const;

    // Clients. startClient waits (bounded) until the window is managed and framed; it reports
    // a failure and returns an empty window otherwise.
    TestWindow startClient(const std::vector<std::string>& argv);
    // Runs a helper program (xrandr, ...) to its end; gives its exit status (-1: it hung).
    int run(const std::vector<std::string>& argv);
    void destroyWindow(const TestWindow& window);
    // A dock window of this connection that reserves `strut` (_NET_WM_STRUT_PARTIAL, twelve
    // values) and lies at `rect`; returns once the window manager lists it.
    xcb_window_t createPanel(const Rect& rect, const std::vector<std::uint32_t>& strut);

    // Geometry and state, read now.
    std::optional<Rect> clientRect(xcb_window_t client) const;  // interior, root coordinates
    std::optional<Rect> outerFrame(xcb_window_t client) const;
    std::optional<Rect> frameWindow(xcb_window_t client) const;
    // _NET_CLIENT_LIST, or the windows with WM_STATE where the manager keeps it empty.
    std::vector<xcb_window_t> clientList() const;
    // Viewable top-level windows whose WM_NAME is `title` (Zelvaro's own unmanaged ones), as
    // root rectangles in stacking order, lowest first; only those on the root, since Zelvaro
    // shows windows once far off every screen to make them ready, and no one sees those.
    std::vector<Rect> mappedTopLevelsTitled(const std::string& title) const;
    // Whether the window manager lists the hint in _NET_SUPPORTED.
    bool supports(const std::string& hint) const;
    std::vector<std::uint32_t> property32(xcb_window_t window, const std::string& name,
                                          xcb_atom_t type) const;
    xcb_atom_t atom(const std::string& name) const;
    std::vector<Rect> monitorRects() const;  // primary first
    bool isMaximized(xcb_window_t client) const;

    // Window manager requests, as a pager sends them.
    void maximize(xcb_window_t client);
    void switchDesktop(std::uint32_t desktop);
    void setMonitors(const std::vector<TestMonitor>& monitors);  // replaces them all

    // Input through XTEST.
    void movePointer(std::int32_t x, std::int32_t y);
    void movePointerBy(std::int32_t dx, std::int32_t dy);
    void pressButton(std::uint8_t button);
    void releaseButton(std::uint8_t button);
    void pressKey(std::uint32_t keysym);
    void releaseKey(std::uint32_t keysym);
    // Presses button 1 on the middle of the title bar and moves until the window manager
    // moves the frame; returns whether it did (the button released when it did not, after
    // a few tries).
    // `stepX`, `stepY`: the motion after the press, one step of several.
    bool beginTitleBarDrag(const TestWindow& window, std::int32_t stepX = 4,
                           std::int32_t stepY = 0);
    // One relative motion step; waits until the frame has moved by (dx, dy).
    bool dragStep(const TestWindow& window, std::int32_t dx, std::int32_t dy);
    // Ends the X server, as when the session goes away; the desktop's connection goes with it.
    void killServer();
    // A round trip: every request sent before has been processed.
    void sync() const;

    // Runs Options::wait.
    bool waitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;

  private:
    void startServer();
    void startWindowManager();
    void startTrayHost();
    std::filesystem::path writeOpenboxConfig() const;
    void fail(const std::string& message) const;

    Options options_;
    std::string display_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<XConnection> control_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::unique_ptr<ChildProcess> trayHost_;
    std::vector<std::unique_ptr<ChildProcess>> clients_;
    int processCount_ = 0;
};

}  // namespace zelvaro::x11test
