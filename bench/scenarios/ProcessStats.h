#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvaro::bench {

// What /proc tells about one process at one moment.
struct ProcessStats {
    struct Thread {
        pid_t tid = 0;
        std::string name;
        std::int64_t cpuNs = 0;  // schedstat: time on a CPU
        std::int64_t voluntarySwitches = 0;
        std::int64_t involuntarySwitches = 0;
    };

    // Time on a CPU in nanoseconds: /proc/<pid>/task/*/schedstat summed over the living
    // threads (the clock ticks of /proc/<pid>/stat are 10 ms, too coarse for a drag).
    std::int64_t cpuNs = 0;
    // Context switches summed over /proc/<pid>/task/*/status: the process's wake-ups.
    std::int64_t voluntarySwitches = 0;
    std::int64_t involuntarySwitches = 0;
    std::int64_t rssKb = 0;
    std::vector<Thread> threads;
    bool valid = false;

    static ProcessStats read(pid_t pid);
    std::int64_t wakeUps() const { return voluntarySwitches + involuntarySwitches; }
};

// What happened between two readings of the same process, thread by thread: a thread's
// counters vanish with it, so sums over the living threads alone can even go down.
struct ProcessDelta {
    std::int64_t voluntarySwitches = 0;
    std::int64_t involuntarySwitches = 0;
    std::int64_t cpuNs = 0;
    int threadsStarted = 0;
    // Each woke at least once to end; its switches after the first reading are unknown.
    int threadsEnded = 0;

    static ProcessDelta between(const ProcessStats& before, const ProcessStats& after);
    // Context switches seen, plus one for every thread that ended: a lower bound.
    std::int64_t wakeUps() const { return voluntarySwitches + involuntarySwitches + threadsEnded; }
};

// Polls the process (every 2 ms) until its CPU time stops growing for `quietMs`, at most
// `timeoutMs`; whether it became quiet. `lastActiveNs`: the monotonic time of the last poll
// that saw its CPU time grow, an upper bound of when it finished its work.
bool waitUntilQuiet(pid_t pid, double quietMs, double timeoutMs,
                    std::int64_t* lastActiveNs = nullptr);

}  // namespace zelvaro::bench
