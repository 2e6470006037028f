#include "engine/SnappingEngine.h"

#include "engine/DragTracker.h"
#include "engine/WindowObserver.h"
#include "platform/Platform.h"

namespace zelvaro {

SnappingEngine::Dependencies SnappingEngine::servicesOf(const Platform& platform) {
    Dependencies dependencies;
    dependencies.screens = platform.screens;
    dependencies.pointer = platform.pointer;
    dependencies.windows = platform.windows;
    dependencies.clock = platform.clock;
    dependencies.windowEvents = platform.windowEvents;
    dependencies.monitors = platform.monitors;
    dependencies.activeWindow = platform.activeWindow;
    dependencies.spaces = platform.spaces;
    return dependencies;
}

SnappingEngine::SnappingEngine(const Dependencies& dependencies) : deps_(dependencies) {
    DragTracker::Dependencies tracker;
    tracker.screens = deps_.screens;
    tracker.pointer = deps_.pointer;
    tracker.windows = deps_.windows;
    tracker.clock = deps_.clock;
    tracker.layouts = deps_.layouts;
    tracker.spacePreferences = deps_.spacePreferences;
    tracker.selected = deps_.selected;
    tracker.settings = deps_.settings;
    tracker.flags = deps_.flags;
    tracker_ = std::make_unique<DragTracker>(tracker);
    observer_ = std::make_unique<WindowObserver>(*tracker_);
    snapAccess_ = std::make_unique<WindowAccess>(*deps_.windows);
    snapper_ = std::make_unique<SectionSnapper>(
        SectionSnapper::Dependencies{deps_.screens, deps_.activeWindow, deps_.spaces, deps_.layouts,
                                     deps_.spacePreferences, deps_.settings},
        *snapAccess_, tracker_->sizeFallback());
}

SnappingEngine::~SnappingEngine() = default;

void SnappingEngine::startWindowObservation() {
    if (deps_.windowEvents != nullptr) {
        observer_->startObserving(*deps_.windowEvents);
    }
}

void SnappingEngine::announceWindowObservation() {
    if (deps_.windowEvents != nullptr) WindowObserver::announceObserving();
}

std::optional<MonitorHandle> SnappingEngine::addMouseUpMonitor() {
    if (deps_.monitors == nullptr) return std::nullopt;
    return deps_.monitors->addMouseUpMonitor([this] { mouseUp(); });
}

std::optional<MonitorHandle> SnappingEngine::addModifierFlagsMonitor() {
    if (deps_.monitors == nullptr) return std::nullopt;
    return deps_.monitors->addModifierFlagsMonitor(
        [this](ModifierFlags flags) { modifierFlagsChanged(flags); });
}

void SnappingEngine::windowMoved(ClientWindow element) { tracker_->windowMoved(element); }

void SnappingEngine::mouseUp() { tracker_->mouseUp(); }

void SnappingEngine::modifierFlagsChanged(ModifierFlags flags) {
    tracker_->modifierFlagsChanged(flags);
}

SectionSnapper::Result SnappingEngine::snapActiveWindow(SectionSnapTarget target) {
    return snapper_->snapActiveWindow(target);
}

}  // namespace zelvaro
