/*
 * Connects a window event source to the drag tracker and to the console. Handlers are filled in
 * first and then moved into the source, which calls them as windows move, open or go away.
 */
#include "engine/WindowObserver.h"

#include <string>
#include <utility>

#include "engine/DragTracker.h"
#include "model/MessageText.h"
#include "platform/Console.h"

namespace zelvaro {

WindowObserver::WindowObserver(DragTracker& tracker, std::function<void(ClientWindow)> windowOpened)
    : tracker_(tracker), windowOpened_(std::move(windowOpened)) {}

void WindowObserver::startObserving(WindowEventSource& source) {
    WindowEventSource::Handlers handlers;
    // This handler and the next hold `this`, so the observer must exist as long as the source may
    // call them.
    handlers.windowMoved = [this](ClientWindow window) { tracker_.windowMoved(window); };
    handlers.windowDestroyed = [this](ClientWindow window, const std::string& title) {
        Console::printLine("App exited: " + MessageText::oneLine(title));
        tracker_.windowDestroyed(window);
    };
    handlers.applicationLaunched = [](const std::string& description) {
        Console::printLine("Newly launched app is being observed: " +
                           MessageText::oneLine(description));
    };
    // Without a callback the handler keeps its default. The callback is copied, so the observer
    // still has its own.
    if (windowOpened_) handlers.windowOpened = windowOpened_;
    source.startObserving(std::move(handlers));
}

void WindowObserver::announceObserving() {
    Console::printLine("All apps are being observed for window movement.");
}

}  // namespace zelvaro
