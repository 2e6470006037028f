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
class ActualSelectedLayout;
class DesktopSpaces;
class AppSettings;
class Clock;
class DragTracker;
class PointerSource;
class ScreenSource;
class SpaceLayoutPreferences;
class UserLayouts;
class WindowEventSource;
class WindowObserver;
class WindowServer;
struct EngineFlags;
struct Platform;

// The snapping engine wired in one place: one drag tracker, fed by the window observation
// and the two global monitors. The program hands it the process-wide services and model
// objects; tests and benchmarks hand it their own.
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
        DesktopSpaces* spaces = nullptr;             // none: one layout for every desktop
        // The model objects the engine reads and changes.
        UserLayouts* layouts = nullptr;
        SpaceLayoutPreferences* spacePreferences = nullptr;
        ActualSelectedLayout* selected = nullptr;
        AppSettings* settings = nullptr;
        EngineFlags* flags = nullptr;
    };

    // The desktop services of a platform; the model objects are left to the caller.
    static Dependencies servicesOf(const Platform& platform);

    // Every dependency but the optional ones must be set and outlive the engine. Made once
    // the layout store, the per-desktop preferences and the selection mirror exist.
    explicit SnappingEngine(const Dependencies& dependencies);
    ~SnappingEngine();
    SnappingEngine(const SnappingEngine&) = delete;
    SnappingEngine& operator=(const SnappingEngine&) = delete;

    // Observes every application's windows.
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
};

}  // namespace zelvaro
