/*
 * Counts window configure events with as little work as possible and reports the count on request.
 * One loop serves two inputs: the X connection, drained in batches, and standard input, from which
 * it takes commands line by line. With a hold-off it sleeps until enough time has passed since the
 * last drain, letting events pile up in between. End of input finishes it with 0, a lost
 * connection or a failed poll with 1.
 */
#include "MinimalReaderHelper.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/xinput.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "support/x11/XConnection.h"

namespace zelvaro::bench {

using x11test::XcbReply;
using x11test::XConnection;

int MinimalReaderHelper::run(const std::vector<std::string>& args) {
    // "--hold-off-ms N": reads the connection at most once per N ms, taking every event
    // queued by then in one go, the least a reader throttled like Zelvaro can do.
    int holdOffMs = 0;
    // The bound leaves room for the value, so an option that comes last without one is ignored.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--hold-off-ms") holdOffMs = std::stoi(args[i + 1]);
    }
    const char* display = std::getenv("DISPLAY");
    XConnection x(display ? display : "");
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(x.get(), &xcb_input_id);
    if (!xi || !xi->present) return 1;
    XcbReply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        x.get(), xcb_input_xi_query_version(x.get(), 2, 2), nullptr));
    // The mask word must directly follow the header in memory, since xcb reads it from there; the
    // 1 in the header says one word follows.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    xcb_input_xi_select_events(x.get(), x.root(), 1, &select.head);
    x.selectRootEvents(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    x.sync();
    std::printf("ready\n");
    std::fflush(stdout);

    long long configures = 0;
    std::string pending;
    timespec lastRead{};
    const auto msSince = [](const timespec& then) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec - then.tv_sec) * 1e3 +
               static_cast<double>(now.tv_nsec - then.tv_nsec) / 1e6;
    };
    // The first pass drains before any poll(): events that xcb already took off the socket during
    // setup would not make the descriptor readable. It also sets lastRead before its first use.
    bool readNow = true;  // idle, it sleeps in poll() with no timeout
    for (;;) {
        if (readNow) {
            while (xcb_generic_event_t* raw = xcb_poll_for_event(x.get())) {
                XcbReply<xcb_generic_event_t> event(raw);
                // The top bit marks events sent by another client, so 150 and 22 both count as
                // ConfigureNotify.
                if ((raw->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) ++configures;
            }
            clock_gettime(CLOCK_MONOTONIC, &lastRead);
        }
        if (xcb_connection_has_error(x.get())) return 1;
        // The connection is watched all along; an event that comes within the hold-off is
        // read at its end, the reader asleep meanwhile.
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(x.get()), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) return 1;
        // Hang-ups and errors count too: the next drain then meets the broken connection and the
        // check above ends the loop.
        readNow = fds[1].revents != 0;
        if (readNow && holdOffMs > 0) {
            // With a hold-off of 16 and a last read 6 ms ago, 10 ms are left, slept as 0 s and
            // 10,000,000 ns. A command that arrives meanwhile waits as well.
            const double left = holdOffMs - msSince(lastRead);
            if (left > 0) {
                const auto ns = static_cast<long>(left * 1e6);
                const timespec rest{ns / 1'000'000'000L, ns % 1'000'000'000L};
                nanosleep(&rest, nullptr);
            }
        }
        if (fds[0].revents) {
            char buffer[64];
            const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
            if (count <= 0) return 0;
            pending.append(buffer, static_cast<std::size_t>(count));
            // A read may end in mid-line or bring several lines. Complete ones are handled and
            // removed, a partial one stays for the next read, and unknown commands are dropped.
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                if (pending.substr(0, end) == "count") {
                    std::printf("count %lld\n", configures);
                    std::fflush(stdout);
                }
                pending.erase(0, end + 1);
            }
        }
    }
}

}  // namespace zelvaro::bench
