#pragma once

#include <sys/types.h>

namespace zelvaro::bench {

// Stops a process (SIGSTOP) for the life of the object and lets it go on (SIGCONT) after, so
// that the side of a paired round that is not being measured takes no CPU meanwhile. The
// constructor returns once the kernel shows the process stopped (bounded wait).
class PausedProcess {
  public:
    explicit PausedProcess(pid_t pid);
    ~PausedProcess();
    PausedProcess(const PausedProcess&) = delete;
    PausedProcess& operator=(const PausedProcess&) = delete;

    // Whether the process was seen stopped.
    bool stopped() const { return stopped_; }

  private:
    pid_t pid_;
    bool stopped_ = false;
};

}  // namespace zelvaro::bench
