#include "BareOverlayHelper.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/xinput.h>

#include <cstdio>

#include "support/x11/XConnection.h"

namespace zelvaro::bench {

using x11test::XcbReply;
using x11test::XConnection;

int BareOverlayHelper::run(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "helper-bare-overlay KEYSYM X,Y,W,H ...\n");
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    XConnection x(display ? display : "");
    const xcb_keycode_t key =
        x.keycodeOf(static_cast<std::uint32_t>(std::stoul(args[0], nullptr, 0)));
    std::vector<xcb_window_t> windows;
    for (std::size_t i = 1; i < args.size(); ++i) {
        int r[4] = {};
        if (std::sscanf(args[i].c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4) return 2;
        const xcb_window_t window = xcb_generate_id(x.get());
        const std::uint32_t values[] = {x.screen().black_pixel, 1};
        xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window, x.root(),
                          static_cast<std::int16_t>(r[0]), static_cast<std::int16_t>(r[1]),
                          static_cast<std::uint16_t>(r[2]), static_cast<std::uint16_t>(r[3]), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, x.screen().root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        windows.push_back(window);
    }
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(x.get(), &xcb_input_id);
    if (!xi || !xi->present) return 1;
    XcbReply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        x.get(), xcb_input_xi_query_version(x.get(), 2, 2), nullptr));
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
             XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    xcb_input_xi_select_events(x.get(), x.root(), 1, &select.head);
    x.sync();
    std::printf("ready");
    for (xcb_window_t window : windows) std::printf(" %u", window);
    std::printf("\n");
    std::fflush(stdout);

    bool shown = false;
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(x.get())) {
            XcbReply<xcb_generic_event_t> event(raw);
            if ((raw->response_type & 0x7f) != XCB_GE_GENERIC) continue;
            const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(raw);
            if (generic->extension != xi->major_opcode) continue;
            const auto* keyEvent = reinterpret_cast<xcb_input_raw_key_press_event_t*>(raw);
            if (keyEvent->detail != key) continue;
            const bool press = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
            if (press == shown) continue;
            shown = press;
            for (xcb_window_t window : windows) {
                if (press) {
                    xcb_map_window(x.get(), window);
                } else {
                    xcb_unmap_window(x.get(), window);
                }
            }
            xcb_flush(x.get());
        }
        if (xcb_connection_has_error(x.get())) return 1;
        pollfd fds[2] = {{xcb_get_file_descriptor(x.get()), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) return 1;
        if (fds[1].revents) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return 0;
        }
    }
}

}  // namespace zelvaro::bench
