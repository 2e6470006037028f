#include "engine/SizeFallback.h"

#include "model/AppSettings.h"
#include "platform/Console.h"

namespace zelvaro {

SizeFallback::SizeFallback(WindowAccess& access, PointerSource& pointer, AppSettings& settings)
    : access_(access), pointer_(pointer), settings_(settings) {}

void SizeFallback::recordOriginalSize(WindowNumber number) {
    const auto bounds = access_.getWindowBounds(number);
    if (!bounds) return;
    originalWindowProperties_[number] = bounds->size();
}

void SizeFallback::markPlaced(WindowNumber number) {
    placedWindows_.insert(number);
    justSnapped_ = true;
}

SizeFallback::Outcome SizeFallback::fallBackToOriginalSize(WindowElement element,
                                                           WindowNumber number) {
    const bool draggedAway = placedWindows_.contains(number) && !justSnapped_ &&
                             (!settings_.onlyFallbackToPreviousSizeWithUserEvent() ||
                              (pointer_.pressedMouseButtons() & primaryMouseButton) != 0);
    if (draggedAway) {
        placedWindows_.erase(number);
        if (settings_.fallbackToPreviousSize()) {
            const auto recorded = originalWindowProperties_.find(number);
            if (recorded == originalWindowProperties_.end()) {
                Console::printLine("Failed to get original window size");
                return Outcome::stop;
            }
            restoreSize(element, number, recorded->second);
        }
    }
    justSnapped_ = false;
    return Outcome::continueHandling;
}

void SizeFallback::restoreSize(WindowElement element, WindowNumber number, Size recorded) {
    const auto bounds = access_.getWindowBounds(number);
    if (!bounds) {
        access_.setWindowSize(element, recorded);
        Console::printLine("Window resized to original size!");
        return;
    }
    if (bounds->width - recorded.width == 0) return;
    // Keep the pointer at the same fraction of the window's width. A window reported 0
    // wide gives no fraction; it keeps its left edge.
    double newX = bounds->x;
    if (bounds->width != 0) {
        const double pointerX = pointer_.mouseLocation().x;
        newX = pointerX - (pointerX - bounds->x) / bounds->width * recorded.width;
    }
    access_.setWindowFrame(element, Point{newX, bounds->y}, recorded);
}

}  // namespace zelvaro
