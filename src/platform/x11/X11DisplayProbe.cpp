/*
 * Tries a short-lived connection; xcb_connect returns an object even on failure, so the error
 * state decides.
 */
#include "platform/x11/X11DisplayProbe.h"

#include <xcb/xcb.h>

#include <memory>

namespace zelvaro {

bool xDisplayAnswers() {
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    return connection && xcb_connection_has_error(connection.get()) == 0;
}

}  // namespace zelvaro
