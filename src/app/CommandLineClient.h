#pragma once

#include <string>

#include "app/CommandLine.h"

namespace zelvaro {

// The command line's operations, sent to the running Zelvaro over the session bus. Needs a
// QCoreApplication, no display.
class CommandLineClient {
  public:
    // Prints what the operation gives (the layouts) on standard output and returns 0, or
    // prints one line on standard error and returns 1.
    static int run(const CommandLineRequest& request, const std::string& display);
};

}  // namespace zelvaro
