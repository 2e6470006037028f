#pragma once

#include <string>
#include <vector>

namespace zelvaro::bench {

// The overlay's floor: maps a set of prepared override-redirect windows as soon as a key
// goes down (raw key event, XInput 2.2 on the root) and unmaps them when it comes up.
// Prints "ready" and the windows' ids once it listens. With --shaped, each window is shaped
// to a border ring and has a disc window of that diameter above its middle.
//   helper-bare-overlay KEYSYM [--shaped DIAMETER] X,Y,W,H [X,Y,W,H ...]
class BareOverlayHelper {
  public:
    static int run(const std::vector<std::string>& args);
};

}  // namespace zelvaro::bench
