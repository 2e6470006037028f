#pragma once

#include <string>
#include <vector>

namespace zelvaro::bench {

// A stand-in application: opens plain top-level windows at fixed places (no resize
// increments, so a move-and-resize lands exactly), waits until the window manager manages
// every one, prints "ready" and their ids, and keeps them open until its input closes.
//   helper-clients COUNT X Y WIDTH HEIGHT TITLE
class ClientWindowsHelper {
  public:
    static int run(const std::vector<std::string>& args);
};

}  // namespace zelvaro::bench
