#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace zelvaro::e2e {

// A program the tests start: its output goes to a log file, it dies with the test process,
// and it is ended (SIGTERM, then SIGKILL) when the object goes away.
class ChildProcess {
  public:
    struct Options {
        std::map<std::string, std::string> environment;  // set on top of the test's own
        std::string logFile;                             // empty: /dev/null
        int passFd = -1;                                 // kept open in the child under its number
    };

    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool isRunning();
    // Ends the process and reaps it; waits at most `grace` before killing it.
    void terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    // Waits for the process to exit by itself; its exit status, or -1 on timeout.
    int wait(std::chrono::milliseconds timeout);

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

}  // namespace zelvaro::e2e
