#pragma once

// End-to-end test desktop: a private X server with a window manager, client windows and
// synthetic input, all owned by one object and torn down with it.
//
//   TestDesktop desktop({.windowManager = WindowManager::openbox,
//                        .monitors = TestDesktop::twoMonitors()});
//   TestWindow logo = desktop.startClient({"xlogo", "-geometry", "200x150+100+100"});
//   X11Backend backend(desktop.display().c_str());      // code under test, same process
//   desktop.beginTitleBarDrag(logo);                     // press on the title bar, drag starts
//   desktop.dragStep(logo, 10, 0);                       // one relative motion, waits for the move
//   desktop.releaseButton(1);
//   ASSERT_TRUE(waitUntil([&] { return mouseUps == 1; }));
//
// - Every TestDesktop starts its own Xvfb (-displayfd picks a free display, so tests run in
//   parallel), optionally sets RandR monitors, starts the window manager (or none) and waits
//   until it announces itself (_NET_SUPPORTING_WM_CHECK) and manages a probe window. HOME and
//   XDG_CONFIG_HOME point at a private temporary folder holding every process's log
//   (logDirectory()); it is removed at the end unless ZELVARO_KEEP_E2E_LOGS is set.
// - destroyWindow() returns once the window manager has let go of the window: X reuses the
//   ids of clients that have gone, so a later client may get the same window id.
// - startClient() starts a program and returns once its window is managed, framed and
//   mapped. xlogo has no resize increments; xterm has them (6x13 pixels with the default font).
// - Input goes through XTEST on the harness's own xcb connection: absolute and relative
//   pointer motion, buttons, and keys by keysym. Each call returns after a round trip, so the
//   server has seen it; what the window manager does with it comes later: wait for it.
// - Geometry is read straight from the server: outerFrame() is the client grown by
//   _NET_FRAME_EXTENTS, frameWindow() the window manager's own top-level window.
// - waitUntil() (WaitUntil.h) runs the Qt event loop until a condition holds, bounded. Never
//   wait a fixed time to synchronise.
// - BackendEvents (BackendEvents.h) records what an X11Backend reports.
// All coordinates here are X root pixels.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/ChildProcess.h"
#include "e2e/harness/WaitUntil.h"

namespace zelvaro::e2e {

// `none` leaves the desktop without a window manager.
enum class WindowManager { openbox, fluxbox, none };
std::string nameOf(WindowManager manager);

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& rect);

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
    struct Options {
        WindowManager windowManager = WindowManager::openbox;
        std::int32_t width = 1440;  // of the X screen; grown to hold the monitors
        std::int32_t height = 900;
        std::vector<TestMonitor> monitors;  // empty: the server's own single monitor
    };
    // A 1440x900 primary with a 1920x1080 monitor at its right (screen 3360x1080).
    static std::vector<TestMonitor> twoMonitors();

    explicit TestDesktop(const Options& options);
    TestDesktop() : TestDesktop(Options{}) {}
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    const std::string& display() const { return display_; }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    const std::filesystem::path& logDirectory() const { return directory_; }
    WindowManager windowManager() const { return options_.windowManager; }

    // Clients. startClient waits (bounded) until the window is managed and framed; it fails
    // the current test (ADD_FAILURE) and returns an empty window otherwise.
    TestWindow startClient(const std::vector<std::string>& argv);
    // Runs a helper program (xrandr, ...) to its end; gives its exit status.
    int run(const std::vector<std::string>& argv);
    void destroyWindow(const TestWindow& window);
    // A dock window of this connection that reserves `strut` (_NET_WM_STRUT_PARTIAL, twelve
    // values) and lies at `rect`; returns once the window manager lists it.
    xcb_window_t createPanel(const Rect& rect, const std::vector<std::uint32_t>& strut);

    // Geometry and state, read now.
    std::optional<Rect> clientRect(xcb_window_t client) const;  // interior, root coordinates
    std::optional<Rect> outerFrame(xcb_window_t client) const;
    std::optional<Rect> frameWindow(xcb_window_t client) const;
    std::vector<xcb_window_t> clientList() const;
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
    // moves the frame; returns whether it did.
    bool beginTitleBarDrag(const TestWindow& window);
    // One relative motion step; waits until the frame has moved by (dx, dy).
    bool dragStep(const TestWindow& window, std::int32_t dx, std::int32_t dy);
    // Ends the X server, as when the session goes away; the harness connection goes with it.
    void killServer();
    // A round trip: every request sent before has been processed.
    void sync() const;

  private:
    void startServer();
    void startWindowManager();
    xcb_keycode_t keycodeOf(std::uint32_t keysym) const;
    void sendMessage(xcb_window_t window, const std::string& type, std::vector<std::uint32_t> data);

    Options options_;
    std::filesystem::path directory_;
    std::string display_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::vector<std::unique_ptr<ChildProcess>> clients_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int processCount_ = 0;
};

}  // namespace zelvaro::e2e
