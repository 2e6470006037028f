#pragma once

#include <string_view>

namespace zelvaro {

// How one start of the program ends, as scripts read it.
enum class ExitStatus : int {
    success = 0,
    // Zelvaro refused the operation, is not running, or cannot start.
    failure = 1,
    // The command line itself is wrong: an unknown option, a bad value, two operations.
    usage = 2,
};

// Writes `line` to standard error, named after the program as command-line tools do, and
// flushes it at once: scripts read it through pipes.
void printErrorLine(std::string_view line);

constexpr int exitCode(ExitStatus status) { return static_cast<int>(status); }

}  // namespace zelvaro
