/*
 * Turns what an X11Backend reports into plain lists and counters: attach() installs callbacks that
 * append or increment, and movesOf() counts over what they gathered. The callbacks hold `this`, so
 * the record must stay at its address for as long as the backend can call them.
 */
#include "e2e/harness/BackendEvents.h"

#include <algorithm>

#include "platform/x11/X11Backend.h"
#include "platform/x11/X11DesktopSpaces.h"
#include "platform/x11/X11EventMonitors.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11WindowObserver.h"

namespace zelvaro::e2e {

void BackendEvents::attach(X11Backend& backend) {
    WindowEventSource::Handlers handlers;
    // Both lists grow together, so moves[i] arrived at moveTimes[i].
    handlers.windowMoved = [this](ClientWindow element) {
        moves.push_back(element);
        moveTimes.push_back(std::chrono::steady_clock::now());
    };
    handlers.windowDestroyed = [this](ClientWindow window, const std::string& title) {
        destroyedWindows.push_back(window);
        destroyedTitles.push_back(title);
    };
    handlers.applicationLaunched = [this](const std::string& description) {
        launched.push_back(description);
    };
    backend.windowObserver().startObserving(std::move(handlers));
    backend.monitors().addMouseUpMonitor([this] { ++mouseUps; });
    backend.monitors().addModifierFlagsMonitor(
        [this](ModifierFlags flags) { modifierChanges.push_back(flags); });
    backend.spaces().observeSpaceChanges([this] { ++spaceChanges; });
    backend.screens().observeScreenChanges([this] { ++screenChanges; });
}

// With A, B, A recorded, movesOf(A) gives 2; a window with no recorded move gives 0.
int BackendEvents::movesOf(ClientWindow element) const {
    return static_cast<int>(std::count(moves.begin(), moves.end(), element));
}

}  // namespace zelvaro::e2e
