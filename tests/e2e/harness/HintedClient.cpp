/*
 * Makes a bare client window straight through xcb and waits until the window manager has taken it
 * on. sizeHints() builds the property's values, the caller may fill in more of them, and
 * hintedClient() writes them to the window before mapping it.
 */
#include "e2e/harness/HintedClient.h"

#include <xcb/xcb.h>

#include <string>

#include "platform/x11/XcbReply.h"

namespace zelvaro::e2e {

std::vector<std::uint32_t> sizeHints(std::uint32_t flags, const Rect& rect) {
    std::vector<std::uint32_t> values(18, 0);
    constexpr std::uint32_t pPosition = 1u << 2;
    constexpr std::uint32_t pSize = 1u << 3;
    // Position and size are flagged whatever the caller passes: pMinSize (16) becomes 16 | 4 | 8 =
    // 28. Its minimum then belongs in values 5 and 6, and the ratios of pAspect in 11 to 14; they
    // stay zero until filled in.
    values[0] = flags | pPosition | pSize;
    values[1] = static_cast<std::uint32_t>(rect.x);
    values[2] = static_cast<std::uint32_t>(rect.y);
    values[3] = static_cast<std::uint32_t>(rect.width);
    values[4] = static_cast<std::uint32_t>(rect.height);
    return values;
}

TestWindow hintedClient(TestDesktop& desktop, const Rect& rect,
                        const std::vector<std::uint32_t>& normalHints) {
    xcb_connection_t* c = desktop.connection();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t background = desktop.control().screen().white_pixel;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, desktop.root(),
                      static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
                      static_cast<std::uint16_t>(rect.width),
                      static_cast<std::uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &background);
    // Set before the map request, so that the window manager finds the hints when it first handles
    // the window. In format 32 the length counts values, not bytes.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, static_cast<std::uint32_t>(normalHints.size()),
                        normalHints.data());
    const std::string name = "hinted";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.data());
    xcb_map_window(c, window);
    desktop.sync();
    // Decorated and on the screen: viewable once its frame is mapped too.
    const bool framed = desktop.waitUntil([&] {
        const auto extents = desktop.property32(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        // The extents come as left, right, top, bottom, so a frame with nothing above the client
        // does not count. A failed attributes request gives null and counts as not yet.
        return extents.size() == 4 && extents[2] > 0 && attributes &&
               attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    });
    return framed ? TestWindow{window, -1} : TestWindow{};
}

}  // namespace zelvaro::e2e
