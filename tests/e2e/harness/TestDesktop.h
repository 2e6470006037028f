#pragma once

// The X11 test desktop (support/x11/TestDesktop.h) as the end-to-end tests use it: its waits
// run the Qt event loop, so that an X11Backend in the test process reads its events; what
// goes wrong fails the current test; its folder is a fresh temporary one, removed at the end
// unless ZELVARO_KEEP_E2E_LOGS is set.
//
//   TestDesktop desktop({.windowManager = WindowManager::openbox,
//                        .monitors = TestDesktop::twoMonitors()});
//   X11Backend backend(desktop.display().c_str());      // code under test, same process
//   ...
//   ASSERT_TRUE(waitUntil([&] { return mouseUps == 1; }));
//
// - waitUntil() (WaitUntil.h) runs the Qt event loop until a condition holds, bounded. Never
//   wait a fixed time to synchronise.
// - BackendEvents (BackendEvents.h) records what an X11Backend reports.

#include "support/TemporaryFolder.h"
#include "support/WaitUntil.h"
#include "support/x11/ChildProcess.h"
#include "support/x11/TestDesktop.h"

namespace zelvaro::e2e {

using x11test::ChildProcess;
using x11test::nameOf;
using x11test::Rect;
using x11test::TestMonitor;
using x11test::TestWindow;
using x11test::WindowManager;
using x11test::XcbReply;

namespace detail {
// Made before the desktop and removed after it: the desktop's processes write there.
struct LogFolder {
    LogFolder();
    TemporaryFolder logs{"zelvaro-testdesktop"};
};
}  // namespace detail

class TestDesktop : private detail::LogFolder, public x11test::TestDesktop {
  public:
    explicit TestDesktop(const Options& options);
    TestDesktop() : TestDesktop(Options{}) {}
};

}  // namespace zelvaro::e2e
