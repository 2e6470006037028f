#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvaro {

// Collects the program's printed lines while it lives.
class ConsoleCapture {
  public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // How many lines start with `prefix`.
    int countStartingWith(std::string_view prefix) const;

  private:
    std::vector<std::string> lines_;
};

}  // namespace zelvaro
