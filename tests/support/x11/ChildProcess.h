#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelvaro::x11test {

// A program a test or a scenario starts. Its output goes to a log file; it dies with the
// starting process and is ended (SIGTERM, then SIGKILL) when the object goes away. With
// `captureOutput` its standard output is also read line by line on a thread of its own, each
// line stamped with the monotonic time it arrived.
class ChildProcess {
  public:
    struct Options {
        // Set on top of the starting process's own; none unsets the variable.
        std::map<std::string, std::optional<std::string>> environment;
        std::filesystem::path logFile;  // empty: /dev/null
        int passFd = -1;                // kept open in the child under its own number
        bool captureOutput = false;
        bool pipeStdin = false;  // writeLine() feeds the program's standard input
    };
    struct Line {
        std::string text;
        std::int64_t ns = 0;
    };

    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Monotonic time just before the fork.
    std::int64_t startNs() const { return startNs_; }
    bool isRunning();
    // Waits for the process to exit by itself; its exit status (128 + signal when killed),
    // none on timeout.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // Ends the process and reaps it; waits at most `grace` before killing it.
    void terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

    // With captureOutput: the first line at or after index `from` that contains `text`,
    // waiting at most `timeoutMs` for it; none on timeout or when the output ended.
    std::optional<Line> waitForLine(const std::string& text, double timeoutMs,
                                    std::size_t from = 0);
    std::size_t lineCount();
    // With pipeStdin.
    void writeLine(const std::string& text);

  private:
    void readOutput(int fd);

    pid_t pid_ = -1;
    std::int64_t startNs_ = 0;
    int status_ = 0;
    bool reaped_ = false;
    int stdinFd_ = -1;
    int logFd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Line> lines_;
    bool ended_ = false;
};

}  // namespace zelvaro::x11test
