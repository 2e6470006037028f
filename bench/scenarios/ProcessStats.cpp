/*
 * Reads a process's counters from /proc and compares readings. ProcessStats::read() sums the
 * counters of the living threads and keeps each thread's own, which ProcessDelta::between() needs
 * to match threads by id. waitUntilQuiet() repeats read() and looks at the CPU sum alone.
 */
#include "ProcessStats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/x11/Monotonic.h"

namespace zelvaro::bench {

using x11test::monotonicNs;
using x11test::msToNs;

namespace {

// A path that cannot be opened gives an empty string, so a thread that ends during a reading
// leaves zeros.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::int64_t statusField(const std::string& status, const std::string& name) {
    // The newline anchors the name to the start of a line; otherwise "voluntary_ctxt_switches"
    // would also match inside "nonvoluntary_ctxt_switches".
    const auto at = status.find("\n" + name + ":");
    if (at == std::string::npos) return 0;
    // The 2 skips the newline and the colon; stoll passes over blanks and stops at a unit such as
    // kB.
    return std::stoll(status.substr(at + name.size() + 2));
}

}  // namespace

ProcessStats ProcessStats::read(pid_t pid) {
    ProcessStats stats;
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    stats.rssKb = statusField("\n" + slurp(proc / "status"), "VmRSS");
    std::error_code error;
    // With the error code, a process that is gone gives an empty range here instead of an
    // exception, and valid ends up false.
    for (const auto& task : std::filesystem::directory_iterator(proc / "task", error)) {
        Thread thread;
        thread.tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        const std::string status = "\n" + slurp(task.path() / "status");
        thread.voluntarySwitches = statusField(status, "voluntary_ctxt_switches");
        thread.involuntarySwitches = statusField(status, "nonvoluntary_ctxt_switches");
        std::string name = slurp(task.path() / "comm");
        if (!name.empty() && name.back() == '\n') name.pop_back();
        thread.name = name;
        std::istringstream sched(slurp(task.path() / "schedstat"));
        sched >> thread.cpuNs;
        stats.cpuNs += thread.cpuNs;
        stats.voluntarySwitches += thread.voluntarySwitches;
        stats.involuntarySwitches += thread.involuntarySwitches;
        stats.threads.push_back(thread);
    }
    stats.valid = !stats.threads.empty();
    return stats;
}

ProcessDelta ProcessDelta::between(const ProcessStats& before, const ProcessStats& after) {
    ProcessDelta delta;
    for (const auto& thread : after.threads) {
        const ProcessStats::Thread* old = nullptr;
        for (const auto& candidate : before.threads) {
            if (candidate.tid == thread.tid) old = &candidate;
        }
        if (!old) ++delta.threadsStarted;
        // A thread that is new since the first reading counts in full: 5 to 8 switches on an old
        // thread and 4 on a new one add 3 + 4 = 7.
        delta.voluntarySwitches += thread.voluntarySwitches - (old ? old->voluntarySwitches : 0);
        delta.involuntarySwitches +=
            thread.involuntarySwitches - (old ? old->involuntarySwitches : 0);
        delta.cpuNs += thread.cpuNs - (old ? old->cpuNs : 0);
    }
    for (const auto& thread : before.threads) {
        bool alive = false;
        for (const auto& candidate : after.threads) alive = alive || candidate.tid == thread.tid;
        if (!alive) ++delta.threadsEnded;
    }
    return delta;
}

bool waitUntilQuiet(pid_t pid, double quietMs, double timeoutMs, std::int64_t* lastActiveNs) {
    const std::int64_t deadline = monotonicNs() + msToNs(timeoutMs);
    std::int64_t last = ProcessStats::read(pid).cpuNs;
    std::int64_t quietSince = monotonicNs();
    if (lastActiveNs) *lastActiveNs = quietSince;
    while (monotonicNs() < deadline) {
        usleep(2'000);
        const std::int64_t now = ProcessStats::read(pid).cpuNs;
        // Under 20 microseconds of CPU in a poll interval counts as quiet.
        if (now - last > 20'000) {
            quietSince = monotonicNs();
            if (lastActiveNs) *lastActiveNs = quietSince;
        }
        // Each poll is compared with the one before, not with the start, so slow growth of 15
        // microseconds per poll still counts as quiet.
        last = now;
        if (monotonicNs() - quietSince >= msToNs(quietMs)) return true;
    }
    return false;
}

}  // namespace zelvaro::bench
