#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/PointerSource.h"
#include "platform/WindowServer.h"

namespace zelvaro {
class X11Backend;
}

namespace zelvaro::e2e {

// Records everything an X11Backend reports, for tests to wait on and inspect.
struct BackendEvents {
    std::vector<ClientWindow> moves;
    std::vector<std::chrono::steady_clock::time_point> moveTimes;  // when each move arrived
    int mouseUps = 0;
    std::vector<ModifierFlags> modifierChanges;
    std::vector<ClientWindow> destroyedWindows;
    std::vector<std::string> destroyedTitles;
    std::vector<std::string> launched;
    int spaceChanges = 0;
    int screenChanges = 0;

    // Starts window observation and installs every monitor and observer of `backend`.
    void attach(X11Backend& backend);
    int movesOf(ClientWindow element) const;
};

}  // namespace zelvaro::e2e
