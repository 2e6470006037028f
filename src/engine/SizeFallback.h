#pragma once

#include <map>
#include <optional>
#include <set>

#include "engine/WindowAccess.h"
#include "platform/Geometry.h"
#include "platform/PointerSource.h"
#include "platform/WindowServer.h"

namespace zelvaro {

class AppSettings;

// The snapped windows and the size each had before its snap, and the step that gives a
// snapped window its earlier size back once it is dragged away. Held in memory only.
class SizeFallback {
  public:
    enum class Outcome { continueHandling, stop };

    SizeFallback(WindowAccess& access, PointerSource& pointer, AppSettings& settings);

    // Remembers the window's current size (overwriting an earlier one) and gives the bounds
    // read; on a failed bounds query nothing is stored. SnapPlacer decides which snaps record.
    std::optional<WindowRect> recordOriginalSize(ClientWindow window);
    // The window is now snapped, asked to go from `from` (none: not known) to `to`. The move
    // that the snap itself causes is not a drag away. Only moves are reported: a snap that
    // keeps the top-left corner (a half of the screen made the whole) causes none, and sets
    // no guard that would swallow the next drag's first move.
    void markPlaced(ClientWindow window, const std::optional<WindowRect>& from,
                    const WindowRect& to);
    // Run for every window-moved notification once the window number is known; `stop`
    // ends the handling of that notification.
    Outcome fallBackToOriginalSize(ClientWindow window);
    // The window has gone: X gives its number to a later window, which must not inherit its
    // placement or its recorded size.
    void forget(ClientWindow window);

    const std::map<ClientWindow, Size>& originalWindowProperties() const {
        return originalWindowProperties_;
    }
    const std::set<ClientWindow>& placedWindows() const { return placedWindows_; }
    bool justSnapped() const { return justSnapped_; }

  private:
    void restoreSize(ClientWindow window, Size recorded);

    WindowAccess& access_;
    PointerSource& pointer_;
    AppSettings& settings_;
    std::map<ClientWindow, Size> originalWindowProperties_;
    std::set<ClientWindow> placedWindows_;
    // One guard for all windows: it absorbs the next notification of any window, set only
    // while the snap's own move is still to come.
    bool justSnapped_ = false;
};

}  // namespace zelvaro
