/*
 * Answers questions about windows from the link's stored state and sends placements through the
 * link. Both setFrame and setSize end in place, which converts to shell coordinates and turns the
 * D-Bus error name into an error code. Nothing here writes the new frame into the state, so
 * windowBounds keeps giving the last stored one until the state is updated.
 */
#include "platform/gnome/GnomeWindowServer.h"

#include "platform/gnome/GnomeShellLink.h"

namespace zelvaro {

WindowNumberResult GnomeWindowServer::windowNumber(ClientWindow window) {
    if (link_.state().window(window) == nullptr) return {std::nullopt, noSuchWindow};
    return {window, 0};
}

WindowBoundsResult GnomeWindowServer::windowBounds(ClientWindow window) {
    const GnomeWindow* known = link_.state().window(window);
    if (known == nullptr) return {WindowBoundsResult::Status::noWindowInfo, {}};
    return {WindowBoundsResult::Status::ok, link_.state().toWindowRect(known->frame)};
}

WindowErrorCode GnomeWindowServer::place(ClientWindow window, const WindowRect& frame) {
    const GnomeWindow* known = link_.state().window(window);
    if (known == nullptr) return noSuchWindow;
    // The request takes the full 64-bit id from the record, as ClientWindow holds just its low
    // half.
    const QString error = link_.moveResizeWindow(known->id, link_.state().fromWindowRect(frame));
    if (error.isEmpty()) return 0;
    if (error == QLatin1String("dev.zelvaro.Shell1.Error.UnknownWindow")) return noSuchWindow;
    if (error == QLatin1String("org.freedesktop.DBus.Error.InvalidArgs")) return badValue;
    if (error == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")) return refused;
    // Any other error, a timeout for instance, counts as no answer.
    return noAnswer;
}

SetFrameResult GnomeWindowServer::setFrame(ClientWindow window, const WindowRect& frame) {
    // One request places and sizes the window: a failure is both.
    const WindowErrorCode error = place(window, frame);
    return {error, error};
}

WindowErrorCode GnomeWindowServer::setSize(ClientWindow window, Size size) {
    const GnomeWindow* known = link_.state().window(window);
    if (known == nullptr) return noSuchWindow;
    // The shell takes position and size together, so the last reported position is sent back with
    // the new size and the top-left corner stays put.
    const WindowRect now = link_.state().toWindowRect(known->frame);
    return place(window, {now.x, now.y, size.width, size.height});
}

std::string GnomeWindowServer::applicationName(ClientWindow window) {
    const GnomeWindow* known = link_.state().window(window);
    return known != nullptr ? known->wmClass : std::string();
}

}  // namespace zelvaro
