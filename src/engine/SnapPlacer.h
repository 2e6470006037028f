#pragma once

#include <vector>

#include "engine/SizeFallback.h"
#include "engine/WindowAccess.h"
#include "model/LayoutOverlay.h"
#include "platform/ScreenSource.h"
#include "platform/WindowServer.h"

namespace zelvaro {

// Puts a window into a section: the one path of a drop and of a snap without a drag. It
// cuts the section's frame to the screens, records the size a later drag away gives back,
// places the window and marks it placed. The records are the fallback's, so a drag away
// after either kind of snap finds them.
class SnapPlacer {
  public:
    enum class Outcome { placed, offScreen };

    SnapPlacer(WindowAccess& access, SizeFallback& fallback);

    // `window` is one whose number was read; `screens` are the monitors now, primary first.
    Outcome place(ClientWindow window, const SectionOverlay& section,
                  const std::vector<Screen>& screens);

  private:
    WindowAccess& access_;
    SizeFallback& fallback_;
};

}  // namespace zelvaro
