/*
 * Creates all its windows up front, unmapped, then maps them while one key is held and unmaps them
 * on its release, so that a key press costs little more than the map requests. Windows are plain
 * rectangles, or with --shaped border rings with a disc over each, cut out by the two band
 * functions. After "ready" and the ids of the rectangle windows, one loop serves raw key events
 * until standard input closes.
 */
#include "BareOverlayHelper.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/x11/XConnection.h"

namespace zelvaro::bench {

using x11test::XcbReply;
using x11test::XConnection;

namespace {

// Rows of a disc of `diameter` pixels, rows of equal extent merged, as a region holds them.
std::vector<xcb_rectangle_t> discBands(int diameter) {
    // For a diameter of 4 the rows are 2, 4, 4 and 2 pixels wide; the two middle ones merge, which
    // leaves three bands: 2 wide at y 0, 4 wide and 2 high at y 1, 2 wide at y 3.
    std::vector<xcb_rectangle_t> bands;
    const double r = diameter / 2.0;
    for (int y = 0; y < diameter; ++y) {
        // Measured at the middle of the pixel row, which makes the upper and lower halves mirror
        // each other.
        const double dy = y + 0.5 - r;
        const int half = static_cast<int>(std::lround(std::sqrt(std::max(0.0, r * r - dy * dy))));
        const auto x = static_cast<std::int16_t>(std::lround(r) - half);
        const auto width = static_cast<std::uint16_t>(2 * half);
        if (width == 0) continue;
        // Only a band that ends right at this row, with the same left edge and width, can grow by
        // it.
        if (!bands.empty() && bands.back().x == x && bands.back().width == width &&
            bands.back().y + bands.back().height == y) {
            ++bands.back().height;
        } else {
            bands.push_back({x, static_cast<std::int16_t>(y), width, 1});
        }
    }
    return bands;
}

// A border ring of `border` pixels with corners rounded by `radius`, band by band.
std::vector<xcb_rectangle_t> ringBands(int width, int height, int border, int radius) {
    // Rows are not merged here: a height of 100 with a border of 5 gives 10 full rows and 90 rows
    // of two pieces, 190 rectangles in all.
    std::vector<xcb_rectangle_t> bands;
    const auto inset = [&](int row) {
        // Counting from the nearer edge lets one formula serve the top and bottom corners.
        const int fromEdge = std::min(row, height - 1 - row);
        if (fromEdge >= radius) return 0;
        const double dy = radius - fromEdge - 0.5;
        // How far the rounded corner pushes the row in from the side. With a radius of 7, rows 0
        // to 4 give 4, 3, 2, 1 and 0.
        return radius - static_cast<int>(std::lround(std::sqrt(radius * radius - dy * dy)));
    };
    for (int y = 0; y < height; ++y) {
        const int in = inset(y);
        const int fromEdge = std::min(y, height - 1 - y);
        const auto row = static_cast<std::int16_t>(y);
        if (fromEdge < border) {
            bands.push_back({static_cast<std::int16_t>(in), row,
                             static_cast<std::uint16_t>(width - 2 * in), 1});
        } else {
            // The inset is taken off the side piece so that its inner edge stays at `border`; at
            // least one pixel remains where the corner's curve reaches further in than that.
            const auto side = static_cast<std::uint16_t>(std::max(1, border - in));
            bands.push_back({static_cast<std::int16_t>(in), row, side, 1});
            bands.push_back({static_cast<std::int16_t>(width - in - side), row, side, 1});
        }
    }
    return bands;
}

}  // namespace

// Returns 2 for bad arguments, 1 when XInput is missing or the connection fails, and 0 once the
// input ends.
int BareOverlayHelper::run(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "helper-bare-overlay KEYSYM X,Y,W,H ...\n");
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    XConnection x(display ? display : "");
    const xcb_keycode_t key =
        x.keycodeOf(static_cast<std::uint32_t>(std::stoul(args[0], nullptr, 0)));
    // With --shaped, each window is shaped to a border ring and has a disc of the given
    // diameter centred above it, each a window of its own: the shapes a section shows when
    // nothing can be translucent, the floor of the server's work for them.
    std::size_t first = 1;
    int disc = 0;
    // Four arguments are the least this form can have: the keysym, the flag, the diameter and one
    // rectangle.
    if (args.size() > 3 && args[1] == "--shaped") {
        disc = std::stoi(args[2]);
        first = 3;
    }
    std::vector<xcb_window_t> windows;
    std::vector<xcb_window_t> discs;
    for (std::size_t i = first; i < args.size(); ++i) {
        int r[4] = {};
        if (std::sscanf(args[i].c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4) return 2;
        const xcb_window_t window = xcb_generate_id(x.get());
        // The values must follow the order of the mask's bits: background pixel first, then
        // override-redirect. The latter keeps the window manager from framing or placing the
        // window, so mapping takes effect directly.
        const std::uint32_t values[] = {x.screen().black_pixel, 1};
        xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window, x.root(),
                          static_cast<std::int16_t>(r[0]), static_cast<std::int16_t>(r[1]),
                          static_cast<std::uint16_t>(r[2]), static_cast<std::uint16_t>(r[3]), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, x.screen().root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        windows.push_back(window);
        // Without a disc the window stays a plain rectangle and `discs` stays empty, which the
        // index checks in the event loop rely on.
        if (disc <= 0) continue;
        const auto ring = ringBands(r[2], r[3], 5, 7);
        // The shape is set while the window is still unmapped, so showing it later needs no shape
        // request.
        xcb_shape_rectangles(x.get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                             static_cast<std::uint32_t>(ring.size()), ring.data());
        // The disc is cut down to fit its rectangle: 96 asked for in one of 80 by 300 gives 80.
        const int d = std::min({disc, r[2], r[3]});
        // A new window is stacked above its existing siblings and mapping does not restack it, so
        // creating the disc second keeps it over its ring.
        const xcb_window_t above = xcb_generate_id(x.get());
        xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, above, x.root(),
                          static_cast<std::int16_t>(r[0] + (r[2] - d) / 2),
                          static_cast<std::int16_t>(r[1] + (r[3] - d) / 2),
                          static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(d), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, x.screen().root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const auto bands = discBands(d);
        xcb_shape_rectangles(x.get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, above, 0, 0,
                             static_cast<std::uint32_t>(bands.size()), bands.data());
        discs.push_back(above);
    }
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(x.get(), &xcb_input_id);
    if (!xi || !xi->present) return 1;
    // The XInput version has to be announced before events are selected.
    XcbReply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        x.get(), xcb_input_xi_query_version(x.get(), 2, 2), nullptr));
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
             XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    xcb_input_xi_select_events(x.get(), x.root(), 1, &select.head);
    // By the time "ready" is printed the server has handled the window creations, the shapes and
    // the key selection.
    x.sync();
    std::printf("ready");
    // Only the rectangle windows are listed; the discs' ids are not reported.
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
            // Raw presses and releases share one layout, so this cast serves both; `detail` holds
            // the keycode.
            const auto* keyEvent = reinterpret_cast<xcb_input_raw_key_press_event_t*>(raw);
            if (keyEvent->detail != key) continue;
            const bool press = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
            // A press while shown or a release while hidden changes nothing, so repeated presses
            // of a held key send no further requests.
            if (press == shown) continue;
            shown = press;
            for (std::size_t i = 0; i < windows.size(); ++i) {
                if (press) {
                    xcb_map_window(x.get(), windows[i]);
                    if (i < discs.size()) xcb_map_window(x.get(), discs[i]);
                } else {
                    // The disc goes before its ring, the reverse of the order in which they were
                    // mapped.
                    if (i < discs.size()) xcb_unmap_window(x.get(), discs[i]);
                    xcb_unmap_window(x.get(), windows[i]);
                }
            }
            // Requests wait in xcb's buffer until flushed; one flush after the loop sends the
            // whole set together, before poll can put the process to sleep.
            xcb_flush(x.get());
        }
        if (xcb_connection_has_error(x.get())) return 1;
        pollfd fds[2] = {{xcb_get_file_descriptor(x.get()), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) return 1;
        if (fds[1].revents) {
            char buffer[64];
            // What arrives on the input is ignored; only its end, or a failed read, matters and
            // stops the helper.
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return 0;
        }
    }
}

}  // namespace zelvaro::bench
