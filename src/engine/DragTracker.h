#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/SectionSpan.h"
#include "engine/ShakeTracker.h"
#include "engine/SizeFallback.h"
#include "engine/SnapPlacer.h"
#include "engine/WindowAccess.h"
#include "model/LayoutOverlay.h"
#include "platform/Clock.h"
#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/WindowEventSource.h"
#include "platform/WindowServer.h"

namespace zelvaro {

class AppSettings;
class LayoutSelection;
struct EngineFlags;

// The engine's state machine. Window-moved notifications, the global mouse-up and the
// global modifier changes drive it; it shows and hides the current layout's overlay,
// follows the dragged window and the section under the pointer, and on release moves and
// resizes that window into the section. It works only when one of its handlers is called.
//
// The modifier shows the overlay only during a drag (a window moved with the left button
// held, and the button not yet released): when it goes down during one, or at the first
// window move of a drag while it is held. Control is part of nearly every shortcut on Linux, and
// the overlay must not cover the screen at each Ctrl+C. During a drag the overlay follows the
// pointer onto another monitor, and the section under the pointer is drawn brighter.
//
// The span key (Shift unless chosen otherwise) held as well while the overlay is shown spans
// sections: the first section hovered with it held is the anchor, and the target is the
// bounding box of the anchor and the section under the pointer (SectionSpan), drawn as every
// section within it brighter. Over no section the span stays as it was; the overlay stays on
// the anchor's monitor until the key goes up. Letting go of the key goes back to single
// sections.
class DragTracker {
  public:
    struct Dependencies {
        ScreenSource* screens = nullptr;
        PointerSource* pointer = nullptr;
        WindowServer* windows = nullptr;
        Clock* clock = nullptr;
        // Optional: told how far the pointer is from a change of the hovered section.
        WindowEventSource* windowEvents = nullptr;
        LayoutSelection* selection = nullptr;
        AppSettings* settings = nullptr;
        EngineFlags* flags = nullptr;
        // A window was dropped into a section (its number) on a screen, and placed; none:
        // nobody is told.
        std::function<void(ClientWindow, int section, const Screen& screen,
                           const std::vector<Screen>& screens)>
            dropped;
    };

    // Every dependency but the optional must be set and outlive the tracker.
    explicit DragTracker(const Dependencies& dependencies);
    DragTracker(const DragTracker&) = delete;
    DragTracker& operator=(const DragTracker&) = delete;

    // Handlers.
    void windowMoved(ClientWindow window);
    void mouseUp();
    void modifierFlagsChanged(ModifierFlags flags);
    void windowDestroyed(ClientWindow window);
    // The monitors were added, removed, moved or resized.
    void screensChanged();

    // Shows the overlay when hidden, hides it when shown.
    void toggleOverlay();
    // Makes the layout chosen for the pointer's screen and desktop current, if the setting
    // asks for it and one was chosen.
    void selectLayoutForCurrentDesktop();

    const std::optional<ClientWindow>& movingWindow() const { return movingWindow_; }
    const std::shared_ptr<SectionOverlay>& hoveredSectionWindow() const {
        return hoveredSectionWindow_;
    }
    // The span a drop would fill now; none while single sections are targeted.
    const std::optional<SectionSpan>& span() const { return span_; }
    const ShakeTracker& shakeTracker() const { return shakeTracker_; }
    // The overlay shown now, which is the one hidden next whatever layout is current then.
    const std::shared_ptr<LayoutOverlay>& shownOverlay() const { return shownOverlay_; }
    const SizeFallback& sizeFallback() const { return sizeFallback_; }
    // For a snap made without a drag, whose size a later drag gives back.
    SizeFallback& sizeFallback() { return sizeFallback_; }

  private:
    void showOverlay();
    void hideOverlay();
    // The modifier key in `flags` shows the overlay during a drag; its release hides it.
    void showOrHideFor(ModifierFlags flags);
    void takeShakeSample();
    // The modifier chosen in the settings is held now.
    bool modifierHeld() const;
    // The span key is among `flags`; never when it is the modifier key itself.
    bool spanKeyHeld(ModifierFlags flags) const;
    // The left button is held as far as can be told.
    bool primaryButtonHeld();
    // A window has moved with the left button held since the last release.
    bool dragInProgress() const;
    // Moves the overlay to the screen under the pointer when it is shown on another one.
    void followPointer(const std::optional<Screen>& screen);
    // Finds the section under `pointer` on the shown overlay and what a drop there fills:
    // that section, or the span while `flags` hold the span key; draws it brighter.
    void target(Point pointer, ModifierFlags flags);
    // Draws `sections` brighter and those drawn so before, and not among them, as the others.
    void highlight(const std::vector<std::shared_ptr<SectionOverlay>>& sections);
    // The section under the pointer where the button was let go, on the overlay shown then
    // (moved to the release's screen first); the one last hovered when no overlay is shown.
    std::shared_ptr<SectionOverlay> sectionAtRelease(const std::optional<Screen>& screen,
                                                     Point releasePoint);
    // The release: the section under the pointer, the snap into it, the overlay hidden.
    void snapAtRelease();
    // The window's application is one the settings exclude: no overlay for it, no snap, no
    // size given back. Asked once per drag.
    bool isExcluded(ClientWindow window);
    // The release ends the drag on every path: nothing of it is snapped by a later click or
    // compared with the samples of the next drag.
    void endDrag();

    Dependencies deps_;
    WindowAccess windowAccess_;
    SizeFallback sizeFallback_;
    SnapPlacer placer_;
    ShakeTracker shakeTracker_;
    std::optional<ClientWindow> movingWindow_;
    std::shared_ptr<SectionOverlay> hoveredSectionWindow_;
    std::vector<std::shared_ptr<SectionOverlay>> highlighted_;
    // The span's first section as it was shown when it became the anchor.
    std::optional<SectionSpan> spanAnchor_;
    std::optional<SectionSpan> span_;
    std::shared_ptr<LayoutOverlay> shownOverlay_;
    // The screen the shown overlay was placed on; none when it was placed on no screen.
    std::optional<std::string> shownScreenId_;
    bool dragBegun_ = false;
    // The window of the drag under way and whether its application is excluded.
    std::optional<std::pair<ClientWindow, bool>> dragExclusion_;
    // When the last release came, while the pointer may still report the button held.
    std::optional<double> releasedAt_;
    // How long after a release a held button is not believed, in seconds.
    static constexpr double staleButtonTime = 0.3;
};

}  // namespace zelvaro
