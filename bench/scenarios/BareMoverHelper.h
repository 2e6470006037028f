#pragma once

#include <string>
#include <vector>

namespace zelvaro::bench {

// The snap's baseline: the least a client can do to move a window when the mouse button is
// released. It listens for the raw release of button 1 as Zelvaro does (XInput 2.2 on the
// root) and answers it with one _NET_MOVERESIZE_WINDOW. Commands on its input:
//   arm CLIENT X Y WIDTH HEIGHT   the next release moves CLIENT there ("armed" once set;
//                                 releases that came before are dropped);
// x, y place the frame's outer corner, width and height are the client's own.
class BareMoverHelper {
  public:
    static int run(const std::vector<std::string>& args);
};

}  // namespace zelvaro::bench
