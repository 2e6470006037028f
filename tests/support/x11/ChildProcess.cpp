#include "e2e/harness/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace zelvaro::e2e {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    // Everything the child needs is built before fork: only async-signal-safe calls follow.
    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        if (!options.environment.count(name)) envStrings.push_back(text);
    }
    for (const auto& [name, value] : options.environment) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : envStrings) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& arg : args) argp.push_back(arg.data());
    argp.push_back(nullptr);
    const std::string log = options.logFile.empty() ? "/dev/null" : options.logFile;
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, STDIN_FILENO);
        if (options.passFd >= 0) {
            // Clear close-on-exec: dup2 onto itself would not.
            const int flags = fcntl(options.passFd, F_GETFD);
            fcntl(options.passFd, F_SETFD, flags & ~FD_CLOEXEC);
        }
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() { terminate(); }

bool ChildProcess::isRunning() {
    if (reaped_ || pid_ <= 0) return false;
    const pid_t result = waitpid(pid_, &status_, WNOHANG);
    if (result == pid_) reaped_ = true;
    return !reaped_;
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
    // A pidfd becomes readable when the process exits: wait on it, bounded by the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const int pidfd = isRunning() ? static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)) : -1;
    while (isRunning()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || pidfd < 0) break;
        pollfd exited{pidfd, POLLIN, 0};
        poll(&exited, 1, static_cast<int>(left.count()));
    }
    if (pidfd >= 0) close(pidfd);
    if (isRunning()) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

void ChildProcess::terminate(std::chrono::milliseconds grace) {
    if (!isRunning()) return;
    kill(pid_, SIGTERM);
    if (wait(grace) >= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
}

}  // namespace zelvaro::e2e
