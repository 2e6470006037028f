/*
 * Wraps the window server so that callers get an optional or nothing instead of error codes.
 * Queries turn a failure into an empty result, and changes only print theirs, so a caller cannot
 * learn from the return that a move or resize was refused. No state is kept besides the server
 * reference, so the server must outlive this object.
 */
#include "engine/WindowAccess.h"

#include <string>

#include "platform/Console.h"

namespace zelvaro {

WindowAccess::WindowAccess(WindowServer& server) : server_(server) {}

std::optional<ClientWindow> WindowAccess::getWindowID(ClientWindow window) const {
    const WindowNumberResult result = server_.windowNumber(window);
    // Both parts are needed: a zero code without a number counts as a failure too, and is then
    // printed with code 0.
    if (result.errorCode == 0 && result.number) return result.number;
    Console::printLine("Failed to get window ID, error code: " + std::to_string(result.errorCode));
    return std::nullopt;
}

std::optional<WindowRect> WindowAccess::getWindowBounds(ClientWindow window) const {
    const WindowBoundsResult result = server_.windowBounds(window);
    switch (result.status) {
        case WindowBoundsResult::Status::ok:
            return result.bounds;
        case WindowBoundsResult::Status::noWindowInfo:
            Console::printLine("Failed to retrieve window info");
            return std::nullopt;
    }
    return std::nullopt;
}

void WindowAccess::setWindowFrame(ClientWindow window, const WindowRect& frame) const {
    const SetFrameResult result = server_.setFrame(window, frame);
    // The two errors are examined separately, so one call can print two lines, one for the
    // position and one for the size.
    if (result.positionError != 0) {
        Console::printLine("Failed to set window position, error code: " +
                           std::to_string(result.positionError));
    }
    if (result.sizeError != 0) {
        Console::printLine("Failed to set window size, error code: " +
                           std::to_string(result.sizeError));
    }
}

void WindowAccess::setWindowSize(ClientWindow window, Size size) const {
    const WindowErrorCode code = server_.setSize(window, size);
    if (code != 0) {
        Console::printLine("Failed to set window size, error code: " + std::to_string(code));
    }
}

// An empty name is passed on without a printed line, so callers must handle it themselves.
std::string WindowAccess::applicationName(ClientWindow window) const {
    return server_.applicationName(window);
}

}  // namespace zelvaro
