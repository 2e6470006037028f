#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelvaro::bench {

// A program the scenarios start. Its standard output is read line by line on a thread of
// its own, each line stamped with the monotonic time it arrived, and copied to a log file;
// standard error goes to the log file as well. It dies with the driver and is ended
// (SIGTERM, then SIGKILL) when the object goes away.
class Subprocess {
  public:
    struct Options {
        std::map<std::string, std::optional<std::string>> environment;  // none: unset it
        std::filesystem::path logFile;                                  // empty: /dev/null
        bool pipeStdin = false;
        int passFd = -1;  // kept open in the child under its own number
    };
    struct Line {
        std::string text;
        std::int64_t ns = 0;
    };

    Subprocess(const std::vector<std::string>& argv, const Options& options);
    ~Subprocess();
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    pid_t pid() const { return pid_; }
    // Monotonic time just before the fork.
    std::int64_t startNs() const { return startNs_; }
    // The first line at or after index `from` that contains `text`, waiting at most
    // `timeoutMs` for it; none on timeout or when the program's output ended.
    std::optional<Line> waitForLine(const std::string& text, double timeoutMs,
                                    std::size_t from = 0);
    std::size_t lineCount();
    void writeLine(const std::string& text);
    bool isRunning();
    // Waits for the program to end by itself; its exit status, or none on timeout.
    std::optional<int> waitExit(double timeoutMs);
    void terminate();

  private:
    void readOutput(int fd);

    pid_t pid_ = -1;
    std::int64_t startNs_ = 0;
    int stdinFd_ = -1;
    bool reaped_ = false;
    int exitStatus_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Line> lines_;
    bool ended_ = false;
    int logFd_ = -1;
};

}  // namespace zelvaro::bench
