#include "engine/WindowAccess.h"

#include <string>

#include "platform/Console.h"

namespace zelvaro {

WindowAccess::WindowAccess(WindowServer& server) : server_(server) {}

std::optional<WindowNumber> WindowAccess::getWindowID(WindowElement element) const {
    const WindowNumberResult result = server_.windowNumber(element);
    if (result.errorCode == 0 && result.number) return result.number;
    Console::printLine("Failed to get window ID, error code: " + std::to_string(result.errorCode));
    return std::nullopt;
}

std::optional<Frame> WindowAccess::getWindowBounds(WindowNumber number) const {
    const WindowBoundsResult result = server_.windowBounds(number);
    switch (result.status) {
        case WindowBoundsResult::Status::ok:
            return result.bounds;
        case WindowBoundsResult::Status::noWindowInfo:
            Console::printLine("Failed to retrieve window info");
            return std::nullopt;
        case WindowBoundsResult::Status::noBounds:
            Console::printLine("Failed to retrieve window bounds");
            return std::nullopt;
    }
    return std::nullopt;
}

void WindowAccess::setWindowFrame(WindowElement element, Point position, Size size) const {
    const SetFrameResult result = server_.setFrame(element, position, size);
    if (result.positionError != 0) {
        Console::printLine("Failed to set window position, error code: " +
                           std::to_string(result.positionError));
    }
    if (result.sizeError != 0) {
        Console::printLine("Failed to set window size, error code: " +
                           std::to_string(result.sizeError));
    }
}

void WindowAccess::setWindowSize(WindowElement element, Size size) const {
    const WindowErrorCode code = server_.setSize(element, size);
    if (code != 0) {
        Console::printLine("Failed to set window size, error code: " + std::to_string(code));
    }
}

}  // namespace zelvaro
