#pragma once

#include <chrono>
#include <functional>

namespace zelvaro {

inline constexpr std::chrono::milliseconds defaultWaitTimeout{5000};

// Runs the Qt event loop (so a backend in the test process reads its events) and checks
// `condition` after each turn, at least every few milliseconds, until it holds or `timeout`
// passes. Gives whether it held. Creates a QCoreApplication when none exists yet.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = defaultWaitTimeout);

// Makes sure a QCoreApplication exists; one made here lives until the process ends.
void ensureApplication();

}  // namespace zelvaro
