/*
 * Starts a program with fork and exec, can feed its standard input and collect its output, and
 * ends it together with its process group. The constructor holds both the parent's and the child's
 * side. With captured output, a reader thread copies what arrives to the log and appends stamped
 * lines to a list that waitForLine() searches, with the mutex and condition variable between them.
 * isRunning() reaps the child and stores its status, and wait() and terminate() build on it. That
 * process state has no lock, so those calls belong on one thread.
 */
#include "support/x11/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "support/x11/Monotonic.h"

extern char** environ;

namespace zelvaro::x11test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    // Everything the child needs is built before fork: only async-signal-safe calls follow.
    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        // A name given in the options is dropped here and added below if it has a value, so it
        // never appears twice. With DISPLAY set to ":301", an inherited "DISPLAY=:0" is skipped
        // and "DISPLAY=:301" appended.
        if (!options.environment.count(name)) envStrings.push_back(text);
    }
    for (const auto& [name, value] : options.environment) {
        if (value) envStrings.push_back(name + "=" + *value);
    }
    std::vector<char*> envp;
    // These pointers lead into envStrings, which must not grow or change from here on.
    for (auto& text : envStrings) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& arg : args) argp.push_back(arg.data());
    argp.push_back(nullptr);

    const std::string log = options.logFile.empty() ? "/dev/null" : options.logFile.string();
    // Appending lets the child's standard error and the reader thread share one log, and keeps
    // what earlier processes wrote to it.
    logFd_ = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int out[2] = {-1, -1};
    int in[2] = {-1, -1};
    if (options.captureOutput && pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (options.pipeStdin && pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();

    startNs_ = monotonicNs();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect sends no death signal; the changed parent id
        // reveals that case.
        if (getppid() != parent) _exit(127);
        // A group of its own: a terminal's Ctrl+C reaches only the starting process, which
        // then ends its children in order.
        setpgid(0, 0);
        const int devNull = open("/dev/null", O_RDWR);
        // The copies dup2 makes stay open across exec, while the close-on-exec originals go.
        dup2(options.pipeStdin ? in[0] : devNull, STDIN_FILENO);
        dup2(options.captureOutput ? out[1] : (logFd_ >= 0 ? logFd_ : devNull), STDOUT_FILENO);
        dup2(logFd_ >= 0 ? logFd_ : devNull, STDERR_FILENO);
        if (options.passFd >= 0) {
            // Clear close-on-exec: dup2 onto itself would not.
            const int flags = fcntl(options.passFd, F_GETFD);
            fcntl(options.passFd, F_SETFD, flags & ~FD_CLOEXEC);
        }
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    if (options.pipeStdin) {
        close(in[0]);
        stdinFd_ = in[1];
    }
    if (options.captureOutput) {
        // The reader sees the end of the output only when no write end is open, so the parent's
        // copy must go.
        close(out[1]);
        reader_ = std::thread([this, fd = out[0]] { readOutput(fd); });
    } else {
        // With no reader, waitForLine() returns none at once instead of waiting.
        ended_ = true;
    }
}

ChildProcess::~ChildProcess() {
    // The order matters: ending the process group lets the reader reach the end of the pipe, and
    // the reader writes to logFd_ until it is joined.
    terminate();
    if (reader_.joinable()) reader_.join();
    if (stdinFd_ >= 0) close(stdinFd_);
    if (logFd_ >= 0) close(logFd_);
}

void ChildProcess::readOutput(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) break;
        // Lines completed by the same read share this time.
        const std::int64_t now = monotonicNs();
        if (logFd_ >= 0) {
            [[maybe_unused]] ssize_t ignored = write(logFd_, buffer, static_cast<size_t>(count));
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end;
        std::lock_guard lock(mutex_);
        while ((end = pending.find('\n')) != std::string::npos) {
            lines_.push_back({pending.substr(0, end), now});
            pending.erase(0, end + 1);
        }
        changed_.notify_all();
    }
    close(fd);
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

std::optional<ChildProcess::Line> ChildProcess::waitForLine(const std::string& text,
                                                            double timeoutMs, std::size_t from) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<std::int64_t>(timeoutMs * 1000));
    for (;;) {
        for (std::size_t i = from; i < lines_.size(); ++i) {
            if (lines_[i].text.find(text) != std::string::npos) return lines_[i];
        }
        // Lines already searched are not looked at again after a wake-up.
        from = std::max(from, lines_.size());
        if (ended_) return std::nullopt;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // A line may have arrived just as the wait timed out, so the new ones get a last look.
            for (std::size_t i = from; i < lines_.size(); ++i) {
                if (lines_[i].text.find(text) != std::string::npos) return lines_[i];
            }
            return std::nullopt;
        }
    }
}

std::size_t ChildProcess::lineCount() {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void ChildProcess::writeLine(const std::string& text) {
    if (stdinFd_ < 0) return;
    const std::string line = text + "\n";
    [[maybe_unused]] ssize_t ignored = write(stdinFd_, line.data(), line.size());
}

bool ChildProcess::isRunning() {
    if (reaped_ || pid_ <= 0) return false;
    const pid_t result = waitpid(pid_, &status_, WNOHANG);
    // A process can be reaped once; the flag keeps later calls from asking again.
    if (result == pid_) reaped_ = true;
    return !reaped_;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    // A pidfd becomes readable when the process exits: wait on it, bounded by the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const int pidfd = isRunning() ? static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)) : -1;
    while (isRunning()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || pidfd < 0) break;
        pollfd exited{pidfd, POLLIN, 0};
        // poll may return early on a signal; the loop then checks the process and the time left
        // again.
        poll(&exited, 1, static_cast<int>(left.count()));
    }
    if (pidfd >= 0) close(pidfd);
    if (isRunning()) return std::nullopt;
    // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

void ChildProcess::terminate(std::chrono::milliseconds grace) {
    if (isRunning()) {
        kill(-pid_, SIGTERM);
        if (!wait(grace)) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            reaped_ = true;
        }
    }
    // What the child started in its process group goes with it: the session bus that
    // dbus-run-session starts, say, outlives its parent otherwise.
    kill(-pid_, SIGKILL);
}

}  // namespace zelvaro::x11test
