#pragma once

#include <string>
#include <vector>

namespace zelvaro::bench {

// The start-up floor: a bare client that reads the open windows the way Zelvaro's observer
// does at start (the window manager's client list, or without one the tree down to the
// clients below each top-level window; six properties of each client and its event mask; the
// walk up to its frame and the frame's attributes and geometry), every stage sent whole
// before any reply is read, then prints "ready N" with the number of clients found and exits.
class StartupReaderHelper {
  public:
    static int run(const std::vector<std::string>& args);
};

}  // namespace zelvaro::bench
