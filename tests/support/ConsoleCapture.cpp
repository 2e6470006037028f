/*
 * Diverts printed lines into a list through a sink that points at this object, which is why the
 * destructor replaces it with an empty function.
 */
#include "support/ConsoleCapture.h"

#include "platform/Console.h"

namespace zelvaro {

ConsoleCapture::ConsoleCapture() {
    Console::setSink([this](const std::string& line) { lines_.push_back(line); });
}

ConsoleCapture::~ConsoleCapture() { Console::setSink({}); }

int ConsoleCapture::countStartingWith(std::string_view prefix) const {
    int count = 0;
    for (const std::string& line : lines_) {
        if (std::string_view(line).substr(0, prefix.size()) == prefix) ++count;
    }
    return count;
}

}  // namespace zelvaro
