/*
 * Starts a child process, collects its output as time-stamped lines and ends it. The constructor
 * forks and hands the read end of the output pipe to a thread running readOutput, which fills
 * lines_ under mutex_ and wakes waitForLine. isRunning, waitExit and terminate share reaped_ and
 * exitStatus_ without that lock, so they belong on one thread. The log descriptor is used by the
 * child's standard error and by the reader thread, so it must stay open until that thread is
 * joined.
 */
#include "Subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "Monotonic.h"

namespace zelvaro::bench {

Subprocess::Subprocess(const std::vector<std::string>& argv, const Options& options) {
    int out[2];
    int in[2] = {-1, -1};
    // Close-on-exec keeps these ends out of other programs started meanwhile; a stray copy of the
    // write end would hold back the end of output.
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (options.pipeStdin && pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (!options.logFile.empty()) {
        logFd_ = open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    // execvp wants writable, null-terminated pointers, so they point into this copy, which is
    // built before the fork.
    std::vector<std::string> args = argv;
    std::vector<char*> cargs;
    for (auto& arg : args) cargs.push_back(arg.data());
    cargs.push_back(nullptr);
    const pid_t parent = getpid();
    startNs_ = monotonicNs();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers a parent that dies after the prctl call. If it died between fork
        // and prctl, the child already has another parent and leaves here.
        if (getppid() != parent) _exit(127);
        // In a process group of its own the child does not get a Ctrl+C typed at the driver's
        // terminal.
        setpgid(0, 0);
        for (const auto& [name, value] : options.environment) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        const int devNull = open("/dev/null", O_RDWR);
        dup2(options.pipeStdin ? in[0] : devNull, STDIN_FILENO);
        // dup2 leaves close-on-exec off on the copy, so the standard streams survive the exec
        // while the original descriptors close.
        dup2(out[1], STDOUT_FILENO);
        dup2(logFd_ >= 0 ? logFd_ : devNull, STDERR_FILENO);
        if (options.passFd >= 0) fcntl(options.passFd, F_SETFD, 0);
        execvp(cargs[0], cargs.data());
        // Reached when exec fails; 127 is the shell's status for a command not found. _exit skips
        // the exit handlers and stream buffers copied from the driver.
        _exit(127);
    }
    // While the parent held this write end, read would never report the end of output.
    close(out[1]);
    if (options.pipeStdin) {
        close(in[0]);
        stdinFd_ = in[1];
    }
    reader_ = std::thread([this, fd = out[0]] { readOutput(fd); });
}

Subprocess::~Subprocess() {
    // Ending the child first lets the reader see the end of output, so the join can return.
    terminate();
    if (reader_.joinable()) reader_.join();
    if (stdinFd_ >= 0) close(stdinFd_);
    if (logFd_ >= 0) close(logFd_);
}

void Subprocess::readOutput(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) break;
        // One stamp per read: lines completed by the same read share it, and a line split over two
        // reads gets the time of the one that brought its newline.
        const std::int64_t now = monotonicNs();
        if (logFd_ >= 0) {
            [[maybe_unused]] ssize_t ignored = write(logFd_, buffer, static_cast<size_t>(count));
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end;
        std::lock_guard lock(mutex_);
        // With "a\nb\nc" pending, a and b become lines and c stays until its newline arrives.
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

std::optional<Subprocess::Line> Subprocess::waitForLine(const std::string& text, double timeoutMs,
                                                        std::size_t from) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<std::int64_t>(timeoutMs * 1000));
    for (;;) {
        for (std::size_t i = from; i < lines_.size(); ++i) {
            if (lines_[i].text.find(text) != std::string::npos) return lines_[i];
        }
        // Lines already searched are skipped after a wake-up.
        from = std::max(from, lines_.size());
        if (ended_) return std::nullopt;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // A line may have come in just as the wait ran out, so the new ones get a last look.
            for (std::size_t i = from; i < lines_.size(); ++i) {
                if (lines_[i].text.find(text) != std::string::npos) return lines_[i];
            }
            return std::nullopt;
        }
    }
}

std::size_t Subprocess::lineCount() {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void Subprocess::writeLine(const std::string& text) {
    if (stdinFd_ < 0) return;
    const std::string line = text + "\n";
    [[maybe_unused]] ssize_t ignored = write(stdinFd_, line.data(), line.size());
}

bool Subprocess::isRunning() {
    if (reaped_) return false;
    int status = 0;
    // A successful waitpid reaps the child, after which its number may be given to another
    // process. reaped_ therefore bars later waitpid and kill calls.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        // A child ended by a signal has no exit status and counts as -1.
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    return true;
}

std::optional<int> Subprocess::waitExit(double timeoutMs) {
    const std::int64_t deadline = monotonicNs() + static_cast<std::int64_t>(timeoutMs * 1e6);
    while (isRunning()) {
        if (monotonicNs() > deadline) return std::nullopt;
        usleep(2'000);
    }
    return exitStatus_;
}

void Subprocess::terminate() {
    if (pid_ <= 0 || !isRunning()) return;
    kill(pid_, SIGTERM);
    // Allows 200 waits of 10 ms, about two seconds, before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            return;
        }
        usleep(10'000);
    }
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
}

}  // namespace zelvaro::bench
