#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WindowServer.h"

namespace zelvaro {

// Window notifications of every application, delivered on the main thread.
class WindowEventSource {
  public:
    struct Handlers {
        // A window of some application moved (once per step of a drag).
        std::function<void(ClientWindow)> windowMoved;
        // A window went away; `title` is its application's or window's title, maybe empty.
        // Its number may be given to a new window later (X reuses them).
        std::function<void(ClientWindow window, const std::string& title)> windowDestroyed;
        // An application started after observation began; `description` names it.
        std::function<void(const std::string& description)> applicationLaunched;
        // A new normal top-level window (no dialog, no transient) appeared after observation
        // began; once per window.
        std::function<void(ClientWindow)> windowOpened;
    };

    virtual ~WindowEventSource() = default;
    // Observes every window present now and every window that appears later.
    virtual void startObserving(Handlers handlers) = 0;
    // Told while a move of a drag is handled: nothing shown can change before the pointer
    // has gone `distance` (global points) from where it is. A source that reads a drag's
    // moves at a bounded rate reads the next ones as they come when the pointer may get
    // that far before its next read; untold, it keeps its rate.
    virtual void setHoverMargin(double distance) { (void)distance; }
    // The application names (WindowServer::applicationName) of the windows observed now,
    // each once, sorted; empty where the backend does not know them.
    virtual std::vector<std::string> applicationNames() const { return {}; }
};

}  // namespace zelvaro
