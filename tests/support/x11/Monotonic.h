#pragma once

#include <time.h>

#include <cstdint>

namespace zelvaro::x11test {

// CLOCK_MONOTONIC in nanoseconds: every timestamp of the scenarios is taken from it.
inline std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline constexpr std::int64_t msToNs(double ms) { return static_cast<std::int64_t>(ms * 1e6); }
inline constexpr double nsToMs(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

}  // namespace zelvaro::x11test
