#pragma once

namespace zelvaro {

// The program's entry: makes the Qt application and the desktop services, installs them,
// and runs the launch sequence once the event loop has started.
class ZelvaroApp {
  public:
    static int run(int argc, char** argv);
};

}  // namespace zelvaro
