#pragma once

namespace zelvaro {

// The program's entry: makes the Qt application, the platform and the delegate, and runs.
class ZelvaroApp {
public:
    static int run(int argc, char** argv);
};

}  // namespace zelvaro
