#include "engine/DragTracker.h"

#include <QList>
#include <algorithm>
#include <string>

#include "engine/SnapTargeting.h"
#include "model/AppSettings.h"
#include "model/EngineFlags.h"
#include "model/LayoutSelection.h"
#include "model/SectionGeometry.h"
#include "model/UserLayouts.h"
#include "platform/Console.h"
#include "platform/LogCategories.h"

namespace zelvaro {

DragTracker::DragTracker(const Dependencies& dependencies)
    : deps_(dependencies),
      windowAccess_(*dependencies.windows),
      sizeFallback_(windowAccess_, *dependencies.pointer, *dependencies.settings),
      placer_(windowAccess_, sizeFallback_) {}

bool DragTracker::modifierHeld() const {
    const auto mask = AppSettings::modifierMask(deps_.settings->modifierKey());
    return mask && (deps_.pointer->modifierFlags() & *mask) != 0;
}

bool DragTracker::spanKeyHeld(ModifierFlags flags) const {
    const auto span = AppSettings::modifierMask(deps_.settings->spanModifierKey());
    // The modifier key as the span key too would span every drag: no single section left.
    const auto modifier = AppSettings::modifierMask(deps_.settings->modifierKey());
    return span && span != modifier && (flags & *span) != 0;
}

bool DragTracker::primaryButtonHeld() {
    const bool held = (deps_.pointer->pressedMouseButtons() & primaryMouseButton) != 0;
    if (!held) {
        releasedAt_.reset();
        return false;
    }
    // Right after a release the server can still report the button held (the window
    // manager's grab holds the core pointer events back, while the raw release has come):
    // believed again once seen up, or after a moment.
    return !releasedAt_ || deps_.clock->now() - *releasedAt_ > staleButtonTime;
}

bool DragTracker::dragInProgress() const {
    // Only a window moved with the button held tells: the button alone may be a click
    // (Ctrl+click), and right after a release X may still report it held. A key pressed
    // with the button down before anything moved shows the overlay at the first move.
    return dragBegun_;
}

bool DragTracker::isExcluded(ClientWindow window) {
    if (deps_.settings->excludedApplications().empty()) return false;
    if (dragExclusion_ && dragExclusion_->first == window) return dragExclusion_->second;
    const bool excluded =
        deps_.settings->isExcludedApplication(windowAccess_.applicationName(window));
    if (dragBegun_) dragExclusion_ = std::pair{window, excluded};
    return excluded;
}

void DragTracker::windowMoved(ClientWindow window) {
    // Drags are followed while the editor is open too: the key still shows the overlay then.
    if (!primaryButtonHeld()) {
        // A program's own move, or the move a snap caused: no drag, whatever came before.
        dragBegun_ = false;
        dragExclusion_.reset();
    } else if (!dragBegun_) {
        dragBegun_ = true;
        // The modifier pressed before the drag shows the overlay at its first move.
        if (!deps_.flags->isOverlayShown && modifierHeld() && !isExcluded(window)) {
            selectLayoutForCurrentDesktop();
            deps_.flags->isOverlayShown = true;
            showOverlay();
        }
    }
    if (deps_.selection->isEditing()) return;
    if (isExcluded(window)) {
        // Not snapped, so never given a size back either, even when it was snapped before
        // its application was excluded.
        sizeFallback_.forget(window);
        return;
    }
    const Point pointer = deps_.pointer->mouseLocation();
    const std::vector<Screen> screens = deps_.screens->screens();
    const std::optional<Screen> screen = screenContaining(screens, pointer);
    if (deps_.flags->isOverlayShown) {
        // A span keeps its anchor's monitor.
        if (!span_) followPointer(screen);
        movingWindow_ = window;
        target(pointer, deps_.pointer->modifierFlags());
        // Moves far from every edge are read at a bounded rate; near one, as they come, so
        // that the next section is drawn as soon as the pointer is in it.
        if (deps_.windowEvents && shownOverlay_) {
            deps_.windowEvents->setHoverMargin(
                SnapTargeting::hoverMargin(shownOverlay_->sectionOverlays(), screens, pointer,
                                           deps_.settings->prioritizeCenterToSnap()));
        }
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

void DragTracker::followPointer(const std::optional<Screen>& screen) {
    // Between monitors (on no screen) the overlay stays where it is.
    if (!screen || !shownOverlay_ || shownScreenId_ == screen->id) return;
    hideOverlay();
    selectLayoutForCurrentDesktop();
    showOverlay();
}

void DragTracker::target(Point pointer, ModifierFlags flags) {
    std::vector<std::shared_ptr<SectionOverlay>> sections;
    if (shownOverlay_) sections = shownOverlay_->sectionOverlays();
    hoveredSectionWindow_ = SnapTargeting::findHoveredSection(
        sections, pointer, deps_.settings->prioritizeCenterToSnap());
    const std::shared_ptr<SectionOverlay>& hovered = hoveredSectionWindow_;
    if (!spanKeyHeld(flags)) {
        spanAnchor_.reset();
        span_.reset();
        highlight(hovered ? std::vector{hovered} : std::vector<std::shared_ptr<SectionOverlay>>{});
        return;
    }
    // The key pressed over no section starts the span at the first one hovered.
    if (!spanAnchor_ && hovered) {
        spanAnchor_.emplace(hovered->sectionNumber(), hovered->overlayFrame());
        qCDebug(logEngine) << "spanning from section" << hovered->sectionNumber();
    }
    if (!spanAnchor_) {
        highlight({});
        return;
    }
    if (hovered) {
        span_.emplace(spanAnchor_->sectionNumber(),
                      SectionSpan::between(spanAnchor_->overlayFrame(), hovered->overlayFrame(),
                                           deps_.screens->screens()));
    }
    if (span_) highlight(SectionSpan::sectionsWithin(sections, span_->overlayFrame()));
}

void DragTracker::highlight(const std::vector<std::shared_ptr<SectionOverlay>>& sections) {
    if (sections == highlighted_) return;
    const auto among = [](const std::vector<std::shared_ptr<SectionOverlay>>& list,
                          const std::shared_ptr<SectionOverlay>& section) {
        return std::find(list.begin(), list.end(), section) != list.end();
    };
    for (const auto& section : highlighted_) {
        if (!among(sections, section)) section->setHighlighted(false);
    }
    for (const auto& section : sections) {
        if (!among(highlighted_, section)) section->setHighlighted(true);
    }
    highlighted_ = sections;
    if (highlighted_.empty()) {
        qCDebug(logEngine) << "pointer over no section";
    } else if (highlighted_.size() == 1 && !span_) {
        qCDebug(logEngine) << "pointer over section" << highlighted_.front()->sectionNumber();
    } else {
        QList<int> numbers;
        for (const auto& section : highlighted_) numbers.append(section->sectionNumber());
        qCDebug(logEngine) << "pointer spanning sections" << numbers;
    }
}

void DragTracker::takeShakeSample() {
    const Point location = deps_.pointer->mouseLocation();
    const double time = deps_.clock->now();
    if (shakeTracker_.sample(location, time, deps_.settings->shakeAccelerationThreshold())) {
        selectLayoutForCurrentDesktop();
        toggleOverlay();
    }
}

void DragTracker::endDrag() {
    movingWindow_.reset();
    hoveredSectionWindow_.reset();
    spanAnchor_.reset();
    span_.reset();
    dragBegun_ = false;
    dragExclusion_.reset();
    shakeTracker_.endGesture();
}

std::shared_ptr<SectionOverlay> DragTracker::sectionAtRelease(const std::optional<Screen>& screen,
                                                              Point releasePoint) {
    // The last window move read may be older than the release: a window manager moves the
    // frame after the pointer, and the release can overtake that move. Where the pointer was
    // let go decides.
    if (!deps_.flags->isOverlayShown || !shownOverlay_) return hoveredSectionWindow_;
    const ModifierFlags flags = deps_.pointer->modifierFlags();
    if (spanKeyHeld(flags)) {
        if (!span_) followPointer(screen);
        target(releasePoint, flags);
        return span_ ? std::make_shared<SectionSpan>(*span_) : nullptr;
    }
    followPointer(screen);
    if (!shownOverlay_) return nullptr;
    return SnapTargeting::findHoveredSection(shownOverlay_->sectionOverlays(), releasePoint,
                                             deps_.settings->prioritizeCenterToSnap());
}

void DragTracker::mouseUp() {
    snapAtRelease();
    // After the snap's request and the overlay's hiding: a section repainted ahead of them
    // would keep the server from the window manager's move.
    highlight({});
}

void DragTracker::snapAtRelease() {
    const std::optional<ClientWindow> window = movingWindow_;
    const bool editing = deps_.selection->isEditing();
    const auto screens = deps_.screens->screens();
    const Point releasePoint = deps_.pointer->mouseLocation();
    const std::optional<Screen> screen = screenContaining(screens, releasePoint);
    const std::shared_ptr<SectionOverlay> section =
        window && screen && !editing ? sectionAtRelease(screen, releasePoint) : nullptr;
    endDrag();
    releasedAt_ = deps_.clock->now();

    if (editing) return;
    if (!screen) {
        qCDebug(logEngine) << "released between the screens: no snap";
        return;
    }
    if (!window) return;
    const auto number = windowAccess_.getWindowID(*window);
    if (!number) return;

    if (!section) {
        qCDebug(logEngine).nospace()
            << "released at " << releasePoint.x << ", " << releasePoint.y
            << (deps_.flags->isOverlayShown ? " over no section" : " with no overlay shown")
            << ": no snap";
        deps_.flags->isOverlayShown = false;
        hideOverlay();
    } else if (deps_.flags->isOverlayShown) {
        if (dynamic_cast<const SectionSpan*>(section.get())) {
            const Frame box = section->overlayFrame();
            qCDebug(logEngine).nospace()
                << "released at " << releasePoint.x << ", " << releasePoint.y << " on screen "
                << QString::fromStdString(screen->id) << ": the span from section "
                << section->sectionNumber() << ", " << box.x << ", " << box.y << " " << box.width
                << "x" << box.height;
        } else {
            qCDebug(logEngine).nospace()
                << "released at " << releasePoint.x << ", " << releasePoint.y << " on screen "
                << QString::fromStdString(screen->id) << ": section " << section->sectionNumber()
                << ", the pointer "
                << SnapTargeting::hitRule(*section, releasePoint,
                                          deps_.settings->prioritizeCenterToSnap());
        }
        if (placer_.place(*number, *section, screens) == SnapPlacer::Outcome::placed &&
            deps_.dropped) {
            deps_.dropped(*number, section->sectionNumber(), *screen, screens);
        }
        deps_.flags->isOverlayShown = false;
        hideOverlay();
    }
    shakeTracker_.reset(deps_.clock->now());
}

void DragTracker::windowDestroyed(ClientWindow window) { sizeFallback_.forget(window); }

void DragTracker::screensChanged() {
    // The overlay of a drag was laid out on the monitors as they were: laid out again on the
    // new ones, so that it shows, and the drop places by, the sections the release will find.
    if (!deps_.flags->isOverlayShown || !shownOverlay_ || deps_.selection->isEditing()) return;
    hideOverlay();
    selectLayoutForCurrentDesktop();
    showOverlay();
    if (!movingWindow_) return;
    target(deps_.pointer->mouseLocation(), deps_.pointer->modifierFlags());
}

void DragTracker::modifierFlagsChanged(ModifierFlags flags) {
    showOrHideFor(flags);
    // The span key pressed or let go over a section changes the target without a move.
    if (!deps_.flags->isOverlayShown || !dragBegun_ || deps_.selection->isEditing()) return;
    if (spanKeyHeld(flags) == span_.has_value()) return;
    const Point pointer = deps_.pointer->mouseLocation();
    if (!spanKeyHeld(flags)) followPointer(screenContaining(deps_.screens->screens(), pointer));
    target(pointer, flags);
}

void DragTracker::showOrHideFor(ModifierFlags flags) {
    const auto mask = AppSettings::modifierMask(deps_.settings->modifierKey());
    if (!mask) return;
    selectLayoutForCurrentDesktop();
    if ((flags & *mask) != 0) {
        if (deps_.flags->isOverlayShown) return;
        // Pressed with no drag, it is part of a shortcut or a click: nothing to show.
        if (!dragInProgress()) return;
        if (dragExclusion_ && dragExclusion_->second) return;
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

void DragTracker::selectLayoutForCurrentDesktop() { deps_.selection->followPointer(); }

void DragTracker::showOverlay() {
    const std::shared_ptr<LayoutOverlay> overlay = deps_.selection->currentLayout()->layoutWindow;
    // Another layout's overlay still up (the current layout changed meanwhile) goes first.
    if (shownOverlay_ && shownOverlay_ != overlay) hideOverlay();
    if (!overlay) return;
    qCDebug(logOverlay) << "showing the overlay of the layout"
                        << QString::fromStdString(deps_.selection->currentLayout()->name);
    overlay->show();
    shownOverlay_ = overlay;
    const auto screen = screenUnderPointer(*deps_.screens, *deps_.pointer);
    shownScreenId_ = screen ? std::optional<std::string>(screen->id) : std::nullopt;
}

void DragTracker::hideOverlay() {
    spanAnchor_.reset();
    span_.reset();
    // Whatever is shown is hidden, even when another layout became current meanwhile.
    std::shared_ptr<LayoutOverlay> overlay = std::move(shownOverlay_);
    shownOverlay_.reset();
    shownScreenId_.reset();
    if (!overlay) overlay = deps_.selection->currentLayout()->layoutWindow;
    if (overlay) {
        qCDebug(logOverlay) << "hiding the overlay";
        overlay->hide();
    }
    // A hidden section's repaint costs the server nothing.
    highlight({});
}

}  // namespace zelvaro
