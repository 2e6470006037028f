#pragma once

#include <chrono>
#include <functional>

namespace zelvaro::e2e {

inline constexpr std::chrono::milliseconds defaultTimeout{5000};

// Runs the Qt event loop (so an X11Backend in the test process reads its events) and checks
// `condition` after each turn, at least every few milliseconds, until it holds or `timeout`
// passes. Gives whether it held. Creates a QCoreApplication when none exists yet.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = defaultTimeout);

// Makes sure a QCoreApplication exists; one made here lives until the process ends.
void ensureApplication();

}  // namespace zelvaro::e2e
