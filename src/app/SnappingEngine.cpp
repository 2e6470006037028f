/*
 * Wires one drag tracker to the platform's services and the shared model objects, then feeds it:
 * window events through the observer, mouse-up and modifier changes directly.
 */
#include "app/SnappingEngine.h"

#include "engine/DragTracker.h"
#include "engine/WindowObserver.h"
#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/EngineFlags.h"
#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"
#include "platform/Platform.h"

namespace zelvaro {

SnappingEngine::SnappingEngine(Platform& platform) : platform_(platform) {
    DragTracker::Dependencies dependencies;
    dependencies.screens = platform.screens;
    dependencies.pointer = platform.pointer;
    dependencies.windows = platform.windows;
    dependencies.clock = platform.clock;
    dependencies.layouts = &UserLayouts::shared();
    dependencies.spacePreferences = &SpaceLayoutPreferences::shared();
    dependencies.selected = &ActualSelectedLayout::shared();
    dependencies.settings = &AppSettings::shared();
    dependencies.flags = &EngineFlags::shared();
    tracker_ = std::make_unique<DragTracker>(dependencies);
    // Declared after the tracker it is given, so it is also destroyed before it.
    observer_ = std::make_unique<WindowObserver>(*tracker_);
}

// Defaulted here, where both classes are complete: unique_ptr cannot delete types the header only
// declares.
SnappingEngine::~SnappingEngine() = default;

void SnappingEngine::startWindowObservation() {
    // Without a window event source the call does nothing.
    if (platform_.windowEvents != nullptr) {
        observer_->startObserving(*platform_.windowEvents);
    }
}

void SnappingEngine::mouseUp() { tracker_->mouseUp(); }

void SnappingEngine::modifierFlagsChanged(ModifierFlags flags) {
    tracker_->modifierFlagsChanged(flags);
}

}  // namespace zelvaro
