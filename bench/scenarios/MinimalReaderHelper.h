#pragma once

#include <string>
#include <vector>

namespace zelvaro::bench {

// The drag's second baseline: the least a client can do to follow window moves. It selects
// SubstructureNotify on the root (one ConfigureNotify per motion step of a dragged frame) and
// the raw release of button 1, as Zelvaro does, and wakes once per batch of events to read
// them, doing nothing else. Commands on its input:
//   count   prints "count N", the ConfigureNotify events read so far.
class MinimalReaderHelper {
  public:
    static int run(const std::vector<std::string>& args);
};

}  // namespace zelvaro::bench
