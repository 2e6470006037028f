#pragma once

#include <memory>
#include <optional>

#include "engine/SectionSnapper.h"
#include "engine/WindowAccess.h"
#include "platform/GlobalEventMonitors.h"
#include "platform/PointerSource.h"
#include "platform/WindowServer.h"

namespace zelvaro {

class ActiveWindowSource;
class AppSettings;
class Clock;
class DragTracker;
class LayoutSelection;
class PointerSource;
class RememberedSections;
class ScreenSource;
class SectionMemory;
class WindowEventSource;
class WindowObserver;
class WindowServer;
struct Platform;

// The snapping engine wired in one place: one drag tracker, fed by the window observation
// and the two global monitors. The program hands it the process-wide services, layout
// selection and settings; tests and benchmarks hand it their own, through the same wiring.
class SnappingEngine {
  public:
    struct Dependencies {
        // Desktop services.
        ScreenSource* screens = nullptr;
        PointerSource* pointer = nullptr;
        WindowServer* windows = nullptr;
        Clock* clock = nullptr;
        WindowEventSource* windowEvents = nullptr;   // none: no window observation
        GlobalEventMonitors* monitors = nullptr;     // none: no global monitors
        ActiveWindowSource* activeWindow = nullptr;  // none: no window is ever active
        // The model the engine reads and changes: which layout applies, and the options.
        LayoutSelection* selection = nullptr;
        AppSettings* settings = nullptr;
        // Where each application's windows were last dropped; none: nothing is remembered.
        RememberedSections* remembered = nullptr;
    };

    // The desktop services of a platform with the model on them.
    static Dependencies wiring(const Platform& platform, LayoutSelection& selection,
                               AppSettings& settings);

    // Every dependency but the optional ones must be set and outlive the engine.
    explicit SnappingEngine(const Dependencies& dependencies);
    ~SnappingEngine();
    SnappingEngine(const SnappingEngine&) = delete;
    SnappingEngine& operator=(const SnappingEngine&) = delete;

    // Observes every application's windows, and the monitors for a drag under way.
    void startWindowObservation();
    // Prints that every application's windows are observed, where they are; called once the
    // monitors are set up as well.
    void announceWindowObservation();
    // Feeds the global monitor to the engine; the caller removes it (none without monitors).
    std::optional<MonitorHandle> addMouseUpMonitor();
    std::optional<MonitorHandle> addModifierFlagsMonitor();

    // The handlers the observation and the monitors call.
    void windowMoved(ClientWindow element);
    void mouseUp();
    void modifierFlagsChanged(ModifierFlags flags);
    void windowOpened(ClientWindow window);
    // Snaps the active window without a drag (a shortcut, the command line).
    SectionSnapper::Result snapActiveWindow(SectionSnapTarget target);

    // What the engine is doing, for tests and benchmarks to look at.
    const DragTracker& tracker() const { return *tracker_; }

  private:
    Dependencies deps_;
    std::unique_ptr<DragTracker> tracker_;
    std::unique_ptr<WindowObserver> observer_;
    std::unique_ptr<WindowAccess> snapAccess_;
    std::unique_ptr<SectionSnapper> snapper_;
    std::unique_ptr<SectionMemory> memory_;
};

}  // namespace zelvaro
