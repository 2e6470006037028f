#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zelvaro {

// Zelvaro's one-line messages on standard output. Each line is flushed at once, since
// users and tests read it through pipes.
class Console {
  public:
    static void printLine(std::string_view text);
    // Tests capture the lines; an empty sink restores standard output.
    static void setSink(std::function<void(const std::string&)> sink);
};

}  // namespace zelvaro
