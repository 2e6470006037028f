/*
 * Fits the shared X11 test desktop to these tests by completing its options before the base class
 * is constructed.
 */
#include "e2e/harness/TestDesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zelvaro::e2e {

namespace {

x11test::TestDesktop::Options forTests(x11test::TestDesktop::Options options,
                                       const std::filesystem::path& folder) {
    // Code under test reads its X events through the Qt event loop.
    ensureApplication();
    // The folder, wait and fail given by the caller are replaced; the other options pass through.
    options.folder = folder;
    options.wait = [](const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
        return waitUntil(condition, timeout);
    };
    options.fail = [](const std::string& message) { ADD_FAILURE() << message; };
    return options;
}

}  // namespace

detail::LogFolder::LogFolder() {
    if (std::getenv("ZELVARO_KEEP_E2E_LOGS")) logs.keep();
}

// LogFolder is the first base, so `logs` already exists when its root is read here.
TestDesktop::TestDesktop(const Options& options)
    : x11test::TestDesktop(forTests(options, logs.root())) {}

}  // namespace zelvaro::e2e
