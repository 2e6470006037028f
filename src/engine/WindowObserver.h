#pragma once

#include <functional>

#include "platform/WindowEventSource.h"

namespace zelvaro {

class DragTracker;

// Feeds every application's window-moved notifications to the drag tracker, new windows to
// `windowOpened`, and logs windows that go away and applications that start.
class WindowObserver {
  public:
    explicit WindowObserver(DragTracker& tracker,
                            std::function<void(ClientWindow)> windowOpened = {});

    // Observes every window present now and every window that appears later. Called once
    // at launch, after the permission check.
    void startObserving(WindowEventSource& source);
    // Prints the ready line. Called once the global monitors are set up too: whoever waits
    // for the line may drag and press keys at once.
    static void announceObserving();

  private:
    DragTracker& tracker_;
    std::function<void(ClientWindow)> windowOpened_;
};

}  // namespace zelvaro
