#include "engine/DragTracker.h"

#include "engine/SnapTargeting.h"
#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/EngineFlags.h"
#include "model/SectionGeometry.h"
#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"
#include "platform/Console.h"

namespace zelvaro {

DragTracker::DragTracker(const Dependencies& dependencies)
    : deps_(dependencies),
      windowAccess_(*dependencies.windows),
      sizeFallback_(windowAccess_, *dependencies.pointer, *dependencies.settings) {}

void DragTracker::windowMoved(ClientWindow window) {
    if (deps_.flags->isEditingLayout) return;
    const Point pointer = deps_.pointer->mouseLocation();
    if (deps_.flags->isOverlayShown) {
        std::vector<std::shared_ptr<SectionOverlay>> sections;
        if (const auto& overlay = deps_.layouts->currentLayout()->layoutWindow) {
            sections = overlay->sectionOverlays();
        }
        movingWindow_ = window;
        hoveredSectionWindow_ = SnapTargeting::findHoveredSection(
            sections, pointer, deps_.settings->prioritizeCenterToSnap());
    }
    const auto number = windowAccess_.getWindowID(window);
    if (!number) {
        Console::printLine("Failed to get window ID");
        return;
    }
    if (sizeFallback_.fallBackToOriginalSize(*number) == SizeFallback::Outcome::stop) {
        return;
    }
    if (deps_.settings->shakeToSnap()) takeShakeSample();
}

void DragTracker::takeShakeSample() {
    const Point location = deps_.pointer->mouseLocation();
    const double time = deps_.clock->now();
    if (shakeTracker_.sample(location, time, deps_.settings->shakeAccelerationThreshold())) {
        selectLayoutForCurrentDesktop();
        toggleOverlay();
    }
}

void DragTracker::mouseUp() {
    if (deps_.flags->isEditingLayout) return;
    if (!screenUnderPointer(*deps_.screens, *deps_.pointer)) return;
    if (!movingWindow_) return;
    const auto number = windowAccess_.getWindowID(*movingWindow_);
    if (!number) return;

    // The drag ends here, snap or not: a remembered window or section must not be snapped
    // by some later click that had nothing to do with it.
    const ClientWindow window = *movingWindow_;
    const std::shared_ptr<SectionOverlay> section = std::move(hoveredSectionWindow_);
    movingWindow_.reset();
    hoveredSectionWindow_.reset();

    if (!section) {
        deps_.flags->isOverlayShown = false;
        hideOverlay();
    } else if (deps_.flags->isOverlayShown) {
        sizeFallback_.recordOriginalSize(*number);
        const auto screens = deps_.screens->screens();
        const Frame primary = screens.empty() ? fallbackScreenFrame : screens.front().frame;
        const WindowRect target = SnapTargeting::snapTargetFrame(*section, primary);
        windowAccess_.setWindowFrame(window, target);
        sizeFallback_.markPlaced(*number);
        deps_.flags->isOverlayShown = false;
        hideOverlay();
    }
    shakeTracker_.reset(deps_.clock->now());
}

void DragTracker::modifierFlagsChanged(ModifierFlags flags) {
    const auto mask = AppSettings::modifierMask(deps_.settings->modifierKey());
    if (!mask) return;
    selectLayoutForCurrentDesktop();
    if ((flags & *mask) != 0) {
        if (deps_.flags->isOverlayShown) return;
        deps_.flags->isOverlayShown = true;
        showOverlay();
    } else {
        if (!deps_.flags->isOverlayShown) return;
        deps_.flags->isOverlayShown = false;
        hideOverlay();
    }
}

void DragTracker::toggleOverlay() {
    const bool wasShown = deps_.flags->isOverlayShown;
    deps_.flags->isOverlayShown = !wasShown;
    if (wasShown) {
        hideOverlay();
    } else {
        showOverlay();
    }
}

void DragTracker::selectLayoutForCurrentDesktop() {
    if (!deps_.settings->selectPerDesktopLayout()) return;
    const auto name = deps_.spacePreferences->layoutForCurrentSpace();
    if (!name) return;
    deps_.layouts->setCurrentLayoutName(*name);
    deps_.selected->setSelectedLayout(*name);
}

void DragTracker::showOverlay() {
    if (const auto& overlay = deps_.layouts->currentLayout()->layoutWindow) overlay->show();
}

void DragTracker::hideOverlay() {
    if (const auto& overlay = deps_.layouts->currentLayout()->layoutWindow) overlay->hide();
}

}  // namespace zelvaro
