/*
 * Sends each line to one process-wide sink if one is set, otherwise to standard output with a
 * newline added.
 */
#include "platform/Console.h"

#include <cstdio>
#include <mutex>

namespace zelvaro {

namespace {
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<void(const std::string&)>& currentSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void Console::printLine(std::string_view text) {
    std::string line(text);
    std::function<void(const std::string&)> sink;
    {
        // The sink is copied under the lock but called after it is released, so it may itself call
        // printLine or setSink without deadlock.
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(line);
        return;
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void Console::setSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

}  // namespace zelvaro
