/*
 * Sends the stop signal, then polls /proc every 200 microseconds for at most two seconds.
 */
#include "PausedProcess.h"

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/x11/Monotonic.h"

namespace zelvaro::bench {

using x11test::monotonicNs;
using x11test::msToNs;

namespace {

// The state letter of /proc/<pid>/stat: 'T' once stopped by a signal.
char stateOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << in.rdbuf();
    const std::string stat = text.str();
    // The command name may itself contain ')', so the last one ends it; the state follows after
    // one space.
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

}  // namespace

PausedProcess::PausedProcess(pid_t pid) : pid_(pid) {
    if (pid_ <= 0 || kill(pid_, SIGSTOP) != 0) return;
    const std::int64_t deadline = monotonicNs() + msToNs(2000);
    while (!(stopped_ = stateOf(pid_) == 'T') && monotonicNs() < deadline) usleep(200);
}

PausedProcess::~PausedProcess() {
    // Also sent when the stop was not seen in time, since it may take effect later.
    if (pid_ > 0) kill(pid_, SIGCONT);
}

}  // namespace zelvaro::bench
