/*
 * Stands in for an application by putting a number of windows on the display and holding them
 * there for another process to use. It creates and maps them in one batch, then collects WM_STATE
 * property changes until every window has had one or a common deadline passes. Only then does it
 * switch the windows' events off, print their ids and block on standard input. The exit code is 2
 * for missing arguments, 1 when some window stayed unmanaged and 0 once the input ends.
 */
#include "ClientWindowsHelper.h"

#include <unistd.h>

#include <cstdio>
#include <set>

#include "support/x11/Monotonic.h"
#include "support/x11/XConnection.h"

namespace zelvaro::bench {

using x11test::monotonicNs;
using x11test::msToNs;
using x11test::XConnection;

namespace {

// The length comes from the string's size, not from a terminator, so NUL bytes inside the value
// reach the server. WM_CLASS relies on that.
void setString(XConnection& x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
               const std::string& value) {
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<std::uint32_t>(value.size()), value.data());
}

}  // namespace

int ClientWindowsHelper::run(const std::vector<std::string>& args) {
    if (args.size() < 6) {
        std::fprintf(stderr, "helper-clients COUNT X Y WIDTH HEIGHT TITLE\n");
        return 2;
    }
    const int count = std::stoi(args[0]);
    const int x0 = std::stoi(args[1]);
    const int y0 = std::stoi(args[2]);
    const auto width = static_cast<std::uint16_t>(std::stoi(args[3]));
    const auto height = static_cast<std::uint16_t>(std::stoi(args[4]));
    const std::string& title = args[5];
    const char* display = std::getenv("DISPLAY");
    XConnection x(display ? display : "");
    const xcb_atom_t wmState = x.atom("WM_STATE");
    // Two NUL-terminated strings in one value, instance then class. They are joined as std::string
    // pieces because a single literal would be cut at its first NUL.
    const std::string wmClass = std::string("benchclient") + '\0' + "BenchClient" + '\0';
    const auto pid = static_cast<std::uint32_t>(getpid());

    std::set<xcb_window_t> waiting;
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < count; ++i) {
        const xcb_window_t window = xcb_generate_id(x.get());
        // Later windows step down and right, wrapping, so that they overlap but differ.
        const int wx = x0 + (i * 23) % 480;
        // The offsets wrap at different indexes, so positions do not soon repeat: i = 19 gives 437
        // across and 323 % 320 = 3 down, i = 21 gives 3 across and 37 down.
        const int wy = y0 + (i * 17) % 320;
        // Property changes are selected at creation, before the window is mapped, so the manager's
        // WM_STATE cannot arrive unseen. The values must stand in the order of their mask bits.
        const std::uint32_t values[] = {x.screen().white_pixel, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window, x.root(),
                          static_cast<std::int16_t>(wx), static_cast<std::int16_t>(wy), width,
                          height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, x.screen().root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::string name = count == 1 ? title : title + " " + std::to_string(i + 1);
        setString(x, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, name);
        setString(x, window, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"), name);
        setString(x, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
        xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, x.atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        // WM_NORMAL_HINTS: user-given position and size, so the manager keeps them.
        std::uint32_t hints[18] = {};
        hints[0] = 1 | 2;
        hints[1] = static_cast<std::uint32_t>(wx);
        hints[2] = static_cast<std::uint32_t>(wy);
        hints[3] = width;
        hints[4] = height;
        xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        xcb_map_window(x.get(), window);
        windows.push_back(window);
        waiting.insert(window);
    }
    // The requests may still sit in xcb's buffer, and the wait below would be for windows the
    // server has not heard of.
    xcb_flush(x.get());

    // Managed: the window manager has set WM_STATE on it.
    const std::int64_t deadline = monotonicNs() + msToNs(30'000);
    // One deadline covers the whole batch. The helper's own property writes raise events here too,
    // hence the test on the atom, and a repeated WM_STATE change erases nothing more.
    while (!waiting.empty()) {
        auto event = x.nextEvent(deadline);
        if (!event) break;
        if (event->type() == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event->event.get());
            if (notify->atom == wmState) waiting.erase(notify->window);
        }
    }
    if (!waiting.empty()) {
        std::fprintf(stderr, "%zu windows were not managed\n", waiting.size());
        return 1;
    }
    // No more events: nothing reads them from here on.
    const std::uint32_t none = 0;
    for (xcb_window_t window : windows) {
        xcb_change_window_attributes(x.get(), window, XCB_CW_EVENT_MASK, &none);
    }
    x.sync();
    std::printf("ready");
    for (xcb_window_t window : windows) std::printf(" %u", window);
    std::printf("\n");
    // A piped stdout is block-buffered, so without the flush the reader would not see the line
    // while this process sits in read().
    std::fflush(stdout);
    char buffer[256];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

}  // namespace zelvaro::bench
