/*
 * Builds the parts of the engine and passes events between them. Moves, releases and modifier
 * changes go to the drag tracker, a drop goes from the tracker to the section memory, and a newly
 * opened window goes to the memory as well. The snapper and the memory use the tracker's size
 * fallback, so the tracker must be built first. Events start to flow only after construction,
 * through startWindowObservation and the two monitor methods.
 */
#include "engine/SnappingEngine.h"

#include "engine/DragTracker.h"
#include "engine/SectionMemory.h"
#include "engine/WindowObserver.h"
#include "model/LayoutSelection.h"
#include "platform/Platform.h"

namespace zelvaro {

SnappingEngine::Dependencies SnappingEngine::wiring(const Platform& platform,
                                                    LayoutSelection& selection,
                                                    AppSettings& settings) {
    // `remembered` stays null here; a caller that wants drops remembered sets it on the result
    // before building the engine.
    Dependencies dependencies;
    dependencies.screens = platform.screens;
    dependencies.pointer = platform.pointer;
    dependencies.windows = platform.windows;
    dependencies.clock = platform.clock;
    dependencies.windowEvents = platform.windowEvents;
    dependencies.monitors = platform.monitors;
    dependencies.activeWindow = platform.activeWindow;
    dependencies.selection = &selection;
    dependencies.settings = &settings;
    return dependencies;
}

SnappingEngine::SnappingEngine(const Dependencies& dependencies) : deps_(dependencies) {
    DragTracker::Dependencies tracker;
    tracker.screens = deps_.screens;
    tracker.pointer = deps_.pointer;
    tracker.windows = deps_.windows;
    tracker.clock = deps_.clock;
    tracker.windowEvents = deps_.windowEvents;
    tracker.selection = deps_.selection;
    tracker.settings = deps_.settings;
    // The selection is dereferenced here and the window server a few lines below, so a null in
    // either cannot be tolerated, unlike the optional dependencies.
    tracker.flags = &deps_.selection->flags();
    // The callback reads `memory_` when a drop happens, not now, which lets the tracker be built
    // before the memory that needs its size fallback. No drop may be handled until the constructor
    // has finished.
    tracker.dropped = [this](ClientWindow window, int section, const Screen& screen,
                             const std::vector<Screen>& screens) {
        memory_->dropped(window, section, screen, screens);
    };
    tracker_ = std::make_unique<DragTracker>(tracker);
    // Shared by the snapper and the memory, so it must exist before both. Members are destroyed in
    // reverse order of declaration, which removes those two before this object and the tracker.
    snapAccess_ = std::make_unique<WindowAccess>(*deps_.windows);
    snapper_ = std::make_unique<SectionSnapper>(
        SectionSnapper::Dependencies{deps_.screens, deps_.activeWindow, deps_.selection,
                                     deps_.settings},
        *snapAccess_, tracker_->sizeFallback());
    memory_ = std::make_unique<SectionMemory>(
        SectionMemory::Dependencies{deps_.screens, deps_.selection, deps_.settings,
                                    deps_.remembered},
        *snapAccess_, tracker_->sizeFallback());
    observer_ = std::make_unique<WindowObserver>(
        *tracker_, [this](ClientWindow window) { windowOpened(window); });
}

// Defined here because the header only declares the tracker, observer and memory classes, and
// unique_ptr needs the complete types to delete them.
SnappingEngine::~SnappingEngine() = default;

void SnappingEngine::startWindowObservation() {
    if (deps_.windowEvents != nullptr) {
        observer_->startObserving(*deps_.windowEvents);
    }
    // A monitor changed during a drag re-lays the overlay; the engine lives as long as the
    // program, so the observer is never removed.
    if (deps_.screens != nullptr) {
        deps_.screens->observeScreenChanges([this] { tracker_->screensChanged(); });
    }
}

void SnappingEngine::announceWindowObservation() {
    if (deps_.windowEvents != nullptr) WindowObserver::announceObserving();
}

// The callback holds `this`, so the caller must remove the monitor before the engine is destroyed.
std::optional<MonitorHandle> SnappingEngine::addMouseUpMonitor() {
    if (deps_.monitors == nullptr) return std::nullopt;
    return deps_.monitors->addMouseUpMonitor([this] { mouseUp(); });
}

// The same lifetime rule holds as for the mouse-up monitor: the handle must be used for removal
// while the engine still exists.
std::optional<MonitorHandle> SnappingEngine::addModifierFlagsMonitor() {
    if (deps_.monitors == nullptr) return std::nullopt;
    return deps_.monitors->addModifierFlagsMonitor(
        [this](ModifierFlags flags) { modifierFlagsChanged(flags); });
}

void SnappingEngine::windowMoved(ClientWindow element) { tracker_->windowMoved(element); }

void SnappingEngine::mouseUp() { tracker_->mouseUp(); }

void SnappingEngine::windowOpened(ClientWindow window) { memory_->windowOpened(window); }

void SnappingEngine::modifierFlagsChanged(ModifierFlags flags) {
    tracker_->modifierFlagsChanged(flags);
}

SectionSnapper::Result SnappingEngine::snapActiveWindow(SectionSnapTarget target) {
    return snapper_->snapActiveWindow(target);
}

}  // namespace zelvaro
