#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace zelvaro {

// One monitor. `id` identifies it as a platform object (two reads of the screen list give
// equal ids for the same monitor); `frame` is the full frame and `visibleFrame` the frame
// less panels and docks, both in global coordinates. `edid` is what the monitor says it is
// (manufacturer, product code and serial, as text) and `connector` where it is plugged in
// (e.g. "DP-1"); either is empty where the platform does not tell.
struct Screen {
    std::string id;
    Frame frame;
    Frame visibleFrame;
    std::string edid;
    std::string connector;

    bool operator==(const Screen& other) const { return id == other.id; }
};

class ScreenSource {
  public:
    virtual ~ScreenSource() = default;
    // Every screen, primary first, in the platform's order.
    virtual std::vector<Screen> screens() const = 0;
    // The screen holding the focused window; the primary when nothing has focus; none
    // only when there are no screens.
    virtual std::optional<Screen> mainScreen() const = 0;
    // Called on the main thread after screens are added, removed, moved or resized.
    virtual void observeScreenChanges(std::function<void()> onChange) = 0;
};

}  // namespace zelvaro
