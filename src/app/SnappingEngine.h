#pragma once

#include <memory>

#include "platform/PointerSource.h"

namespace zelvaro {

class DragTracker;
class WindowObserver;
struct Platform;

// The snapping engine as the launch starts it: one drag tracker, fed by the window
// observation and the two global monitors. Made once the layout store, the per-desktop
// preferences and the selection mirror exist.
class SnappingEngine {
  public:
    // Uses the installed platform's services and the process-wide model objects.
    explicit SnappingEngine(Platform& platform);
    ~SnappingEngine();
    SnappingEngine(const SnappingEngine&) = delete;
    SnappingEngine& operator=(const SnappingEngine&) = delete;

    // Observes every application's windows; prints that it does.
    void startWindowObservation();
    void mouseUp();
    void modifierFlagsChanged(ModifierFlags flags);

    DragTracker& dragTracker() { return *tracker_; }

  private:
    Platform& platform_;
    std::unique_ptr<DragTracker> tracker_;
    std::unique_ptr<WindowObserver> observer_;
};

}  // namespace zelvaro
