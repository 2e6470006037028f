#pragma once

#include <memory>
#include <optional>

#include "engine/ShakeTracker.h"
#include "engine/SizeFallback.h"
#include "engine/WindowAccess.h"
#include "model/LayoutOverlay.h"
#include "platform/Clock.h"
#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/WindowServer.h"

namespace zelvaro {

class ActualSelectedLayout;
class AppSettings;
class SpaceLayoutPreferences;
class UserLayouts;
struct EngineFlags;

// The engine's state machine. Window-moved notifications, the global mouse-up and the
// global modifier changes drive it; it shows and hides the current layout's overlay,
// follows the dragged window and the section under the pointer, and on release moves and
// resizes that window into the section. It works only when one of its handlers is called.
class DragTracker {
  public:
    struct Dependencies {
        ScreenSource* screens = nullptr;
        PointerSource* pointer = nullptr;
        WindowServer* windows = nullptr;
        Clock* clock = nullptr;
        UserLayouts* layouts = nullptr;
        SpaceLayoutPreferences* spacePreferences = nullptr;
        ActualSelectedLayout* selected = nullptr;
        AppSettings* settings = nullptr;
        EngineFlags* flags = nullptr;
    };

    // Every dependency must be set and outlive the tracker.
    explicit DragTracker(const Dependencies& dependencies);
    DragTracker(const DragTracker&) = delete;
    DragTracker& operator=(const DragTracker&) = delete;

    // Handlers.
    void windowMoved(ClientWindow window);
    void mouseUp();
    void modifierFlagsChanged(ModifierFlags flags);

    // Shows the overlay when hidden, hides it when shown.
    void toggleOverlay();
    // Makes the layout chosen for the pointer's screen and desktop current, if the setting
    // asks for it and one was chosen.
    void selectLayoutForCurrentDesktop();

    const std::optional<ClientWindow>& movingWindow() const { return movingWindow_; }
    const std::shared_ptr<SectionOverlay>& hoveredSectionWindow() const {
        return hoveredSectionWindow_;
    }
    const ShakeTracker& shakeTracker() const { return shakeTracker_; }
    const SizeFallback& sizeFallback() const { return sizeFallback_; }

  private:
    void showOverlay();
    void hideOverlay();
    void takeShakeSample();

    Dependencies deps_;
    WindowAccess windowAccess_;
    SizeFallback sizeFallback_;
    ShakeTracker shakeTracker_;
    std::optional<ClientWindow> movingWindow_;
    std::shared_ptr<SectionOverlay> hoveredSectionWindow_;
};

}  // namespace zelvaro
