/*
 * Waits in one loop on two sources, the X connection and standard input. An "arm" line on the
 * input stores a target, and the next raw release of button 1 spends it on a single move request
 * to the root window. The words "ready", "armed" and "sent" on standard output let the other side
 * keep step. The loop ends when the input closes or the connection fails.
 */
#include "BareMoverHelper.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/xinput.h>

#include <cstdio>
#include <sstream>

#include "support/x11/XConnection.h"

namespace zelvaro::bench {

using x11test::XcbReply;
using x11test::XConnection;

namespace {

struct Target {
    xcb_window_t client = 0;
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

}  // namespace

int BareMoverHelper::run(const std::vector<std::string>&) {
    const char* display = std::getenv("DISPLAY");
    XConnection x(display ? display : "");
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(x.get(), &xcb_input_id);
    if (!xi || !xi->present) return 1;
    // 2.2: with 2.0 announced no raw events come while the window manager grabs the pointer.
    XcbReply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        x.get(), xcb_input_xi_query_version(x.get(), 2, 2), nullptr));
    // The protocol wants the header followed directly by its mask words; the 1 in the header is
    // the number of those words.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    xcb_input_xi_select_events(x.get(), x.root(), 1, &select.head);
    // The round trip makes sure that the server has handled the selection before "ready" invites a
    // button release.
    x.sync();
    std::printf("ready\n");
    // Output to a pipe is held back in a buffer, so each answer is flushed or its reader would go
    // on waiting.
    std::fflush(stdout);

    Target armed;
    bool isArmed = false;
    std::string pending;
    for (;;) {
        // Queued events are drained before poll: xcb may already have read them off the socket,
        // which then no longer shows as readable.
        while (xcb_generic_event_t* raw = xcb_poll_for_event(x.get())) {
            XcbReply<xcb_generic_event_t> event(raw);
            // The top bit only marks events sent by another client, so it is masked off before the
            // type is compared.
            if ((raw->response_type & 0x7f) != XCB_GE_GENERIC) continue;
            const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(raw);
            if (generic->extension != xi->major_opcode ||
                generic->event_type != XCB_INPUT_RAW_BUTTON_RELEASE) {
                continue;
            }
            const auto* release = reinterpret_cast<xcb_input_raw_button_release_event_t*>(raw);
            // For a raw button event `detail` is the button number. Arming lasts for one release,
            // so further clicks send nothing.
            if (release->detail != 1 || !isArmed) continue;
            // Source 2 (a pager), gravity NorthWest, with x, y, width and height given.
            const std::uint32_t flags = 1 | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11) | (2 << 12);
            x.sendRootMessage(armed.client, "_NET_MOVERESIZE_WINDOW",
                              {flags, armed.x, armed.y, armed.width, armed.height});
            isArmed = false;
            std::printf("sent\n");
            std::fflush(stdout);
        }
        if (xcb_connection_has_error(x.get())) return 1;
        pollfd fds[2] = {{xcb_get_file_descriptor(x.get()), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) return 1;
        if (fds[1].revents) {
            char buffer[256];
            const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
            // The end of the input is the normal way to stop, hence exit code 0.
            if (count <= 0) return 0;
            // A read may end inside a command: after "arm 7 0 0 400 300\nar" the first line is run
            // and "ar" waits for the rest.
            pending.append(buffer, static_cast<std::size_t>(count));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                std::istringstream command(pending.substr(0, end));
                pending.erase(0, end + 1);
                std::string verb;
                Target target;
                command >> verb >> target.client >> target.x >> target.y >> target.width >>
                    target.height;
                // The stream is false when a number is missing or malformed, so "arm 7 10 20 300"
                // is dropped without an answer and the earlier target stays.
                if (verb == "arm" && command) {
                    // Releases from before the command (it may have been stopped while the
                    // other side's round ran) are not this round's: every event the server
                    // sent before the round trip is read and dropped.
                    x.sync();
                    while (xcb_generic_event_t* stale = xcb_poll_for_event(x.get())) {
                        XcbReply<xcb_generic_event_t> dropped(stale);
                    }
                    // Set only after the stale events are gone, and before "armed" is printed, so
                    // a release made in answer to that word counts.
                    armed = target;
                    isArmed = true;
                    std::printf("armed\n");
                    std::fflush(stdout);
                }
            }
        }
    }
}

}  // namespace zelvaro::bench
