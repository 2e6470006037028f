#pragma once

#include <vector>

#include "engine/SnapPlacer.h"
#include "engine/WindowAccess.h"
#include "platform/ScreenSource.h"
#include "platform/WindowServer.h"

namespace zelvaro {

class AppSettings;
class LayoutSelection;
class RememberedSections;

// Remembers the section each application's windows were last dropped into, and puts a new
// window of that application there, when the settings ask for it. A drop is remembered by
// layout, monitor and section number: a new window is placed only where that layout and
// that monitor are present, else left where the window manager put it.
class SectionMemory {
  public:
    struct Dependencies {
        ScreenSource* screens = nullptr;
        LayoutSelection* selection = nullptr;
        AppSettings* settings = nullptr;
        RememberedSections* remembered = nullptr;  // none: nothing is remembered
    };

    // `access` and `fallback` are the drag tracker's, so that a drag gives a placed window
    // its own size back.
    SectionMemory(const Dependencies& dependencies, WindowAccess& access, SizeFallback& fallback);

    // `window` was dropped into section `sectionNumber` of the current layout on `screen`.
    void dropped(ClientWindow window, int sectionNumber, const Screen& screen,
                 const std::vector<Screen>& screens);
    // A new normal window appeared.
    void windowOpened(ClientWindow window);

  private:
    bool active() const;

    Dependencies deps_;
    WindowAccess& access_;
    SnapPlacer placer_;
};

}  // namespace zelvaro
