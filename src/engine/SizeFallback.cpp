/*
 * Gives a window its earlier size back when it is dragged out of a section. recordOriginalSize
 * must run before the window takes its section's size, markPlaced notes the placement, and
 * fallBackToOriginalSize later tells a drag from the move the snap itself caused. That last
 * distinction rests on justSnapped_, one flag shared by all windows.
 */
#include "engine/SizeFallback.h"

#include <cmath>

#include "model/AppSettings.h"
#include "platform/Console.h"
#include "platform/LogCategories.h"

namespace zelvaro {

SizeFallback::SizeFallback(WindowAccess& access, PointerSource& pointer, AppSettings& settings)
    : access_(access), pointer_(pointer), settings_(settings) {}

std::optional<WindowRect> SizeFallback::recordOriginalSize(ClientWindow window) {
    const auto bounds = access_.getWindowBounds(window);
    // A later call replaces the size; when the bounds cannot be read, the earlier one stays.
    if (bounds) originalWindowProperties_[window] = bounds->size();
    return bounds;
}

void SizeFallback::markPlaced(ClientWindow window, const std::optional<WindowRect>& from,
                              const WindowRect& to) {
    placedWindows_.insert(window);
    // Frames are whole pixels: a corner less than half a pixel away does not move. A guard
    // still waiting for an earlier snap's move stays.
    const bool moves = !from || std::lround(from->x) != std::lround(to.x) ||
                       std::lround(from->y) != std::lround(to.y);
    if (moves) justSnapped_ = true;
}

SizeFallback::Outcome SizeFallback::fallBackToOriginalSize(ClientWindow window) {
    const bool draggedAway = placedWindows_.contains(window) && !justSnapped_ &&
                             (!settings_.onlyFallbackToPreviousSizeWithUserEvent() ||
                              (pointer_.pressedMouseButtons() & primaryMouseButton) != 0);
    if (draggedAway) {
        // Erased whether or not the size is restored, so further moves of the same drag do not
        // resize the window again.
        placedWindows_.erase(window);
        if (settings_.fallbackToPreviousSize()) {
            const auto recorded = originalWindowProperties_.find(window);
            if (recorded == originalWindowProperties_.end()) {
                Console::printLine("Failed to get original window size");
                return Outcome::stop;
            }
            qCDebug(logEngine).nospace()
                << "window " << window.xid << " dragged out of its section: back to its size "
                << recorded->second.width << "x" << recorded->second.height;
            restoreSize(window, recorded->second);
        } else {
            qCDebug(logEngine) << "window" << window.xid
                               << "dragged out of its section: keeps its size, the fallback is off";
        }
    } else if (placedWindows_.contains(window)) {
        qCDebug(logEngine) << "window" << window.xid
                           << (justSnapped_ ? "moved by its snap: keeps the section's size"
                                            : "moved without the button held: keeps its size");
    }
    // The guard covers one call: the first after a snap spends it, and the next may count as a
    // drag.
    justSnapped_ = false;
    return Outcome::continueHandling;
}

void SizeFallback::forget(ClientWindow window) {
    placedWindows_.erase(window);
    originalWindowProperties_.erase(window);
}

void SizeFallback::restoreSize(ClientWindow window, Size recorded) {
    const auto bounds = access_.getWindowBounds(window);
    // Without bounds there is no position to work from, so only the size is set.
    if (!bounds) {
        access_.setWindowSize(window, recorded);
        Console::printLine("Window resized to original size!");
        return;
    }
    if (bounds->width - recorded.width == 0) return;
    // Keep the pointer at the same fraction of the window's width. A window reported 0
    // wide gives no fraction; it keeps its left edge.
    double newX = bounds->x;
    if (bounds->width != 0) {
        const double pointerX = pointer_.mouseLocation().x;
        // For a window at x = 100, 800 wide, with the pointer at 500, the fraction is 0.5; a
        // recorded width of 400 gives 500 - 0.5 * 400 = 300, and the pointer is again at the
        // middle.
        newX = pointerX - (pointerX - bounds->x) / bounds->width * recorded.width;
    }
    access_.setWindowFrame(window, WindowRect{newX, bounds->y, recorded.width, recorded.height});
}

}  // namespace zelvaro
