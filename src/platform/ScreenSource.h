#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/Screen.h"

namespace zelvaro {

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
