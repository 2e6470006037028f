/*
 * Becomes the console's sink when constructed, gathers each line it is handed, and leaves an empty
 * sink behind when destroyed.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Console.h"

namespace zelvaro {

// Collects the program's messages while it lives.
class ConsoleCapture {
  public:
    ConsoleCapture() {
        Console::setSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~ConsoleCapture() { Console::setSink({}); }
    // The sink holds `this`; a copy's destructor would end the original's capture.
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
};

}  // namespace zelvaro
