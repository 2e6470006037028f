#include "engine/WindowObserver.h"

#include <string>

#include "engine/DragTracker.h"
#include "model/MessageText.h"
#include "platform/Console.h"

namespace zelvaro {

WindowObserver::WindowObserver(DragTracker& tracker) : tracker_(tracker) {}

void WindowObserver::startObserving(WindowEventSource& source) {
    WindowEventSource::Handlers handlers;
    handlers.windowMoved = [this](ClientWindow window) { tracker_.windowMoved(window); };
    handlers.windowDestroyed = [this](ClientWindow window, const std::string& title) {
        Console::printLine("App exited: " + MessageText::oneLine(title));
        tracker_.windowDestroyed(window);
    };
    handlers.applicationLaunched = [](const std::string& description) {
        Console::printLine("Newly launched app is being observed: " +
                           MessageText::oneLine(description));
    };
    source.startObserving(std::move(handlers));
}

void WindowObserver::announceObserving() {
    Console::printLine("All apps are being observed for window movement.");
}

}  // namespace zelvaro
