#pragma once

#include <map>
#include <set>

#include "engine/WindowAccess.h"
#include "platform/PointerSource.h"
#include "platform/Size.h"
#include "platform/WindowElement.h"

namespace zelvaro {

class AppSettings;

// The snapped windows and the size each had before its snap, and the step that gives a
// snapped window its earlier size back once it is dragged away. Held in memory only.
class SizeFallback {
  public:
    enum class Outcome { continueHandling, stop };

    SizeFallback(WindowAccess& access, PointerSource& pointer, AppSettings& settings);

    // Remembers the window's current size (overwriting an earlier one); on a failed bounds
    // query nothing is stored.
    void recordOriginalSize(WindowNumber number);
    // The window is now snapped; the move that the snap itself causes is not a drag away.
    void markPlaced(WindowNumber number);
    // Run for every window-moved notification once the window number is known; `stop`
    // ends the handling of that notification.
    Outcome fallBackToOriginalSize(WindowElement element, WindowNumber number);

    const std::map<WindowNumber, Size>& originalWindowProperties() const {
        return originalWindowProperties_;
    }
    const std::set<WindowNumber>& placedWindows() const { return placedWindows_; }
    bool justSnapped() const { return justSnapped_; }

  private:
    void restoreSize(WindowElement element, WindowNumber number, Size recorded);

    WindowAccess& access_;
    PointerSource& pointer_;
    AppSettings& settings_;
    std::map<WindowNumber, Size> originalWindowProperties_;
    std::set<WindowNumber> placedWindows_;
    // One guard for all windows: it absorbs the next notification of any window.
    bool justSnapped_ = false;
};

}  // namespace zelvaro
