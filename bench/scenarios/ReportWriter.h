#pragma once

#include <filesystem>
#include <string>

namespace zelvaro::bench {

// docs/performance.md from one run: the machine, the table of results against the targets
// with the margin of every miss, the microbenchmarks, the scenario details and the notes
// kept in bench/ that explain the misses.
class ReportWriter {
  public:
    struct Inputs {
        std::filesystem::path micro;      // Google Benchmark's JSON output
        std::filesystem::path scenarios;  // the driver's JSON output
        std::filesystem::path notes;      // hand-written analysis, copied in
        std::string command;
        double totalSeconds = 0;
    };
    static std::string write(const Inputs& inputs);
};

}  // namespace zelvaro::bench
