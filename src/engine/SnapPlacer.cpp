#include "engine/SnapPlacer.h"

#include <optional>
#include <string>

#include "engine/SnapTargeting.h"
#include "model/SectionGeometry.h"
#include "platform/Console.h"
#include "platform/LogCategories.h"

namespace zelvaro {

SnapPlacer::SnapPlacer(WindowAccess& access, SizeFallback& fallback)
    : access_(access), fallback_(fallback) {}

SnapPlacer::Outcome SnapPlacer::place(ClientWindow window, const SectionOverlay& section,
                                      const std::vector<Screen>& screens) {
    const Frame primary = screens.empty() ? fallbackScreenFrame : screens.front().frame;
    const std::optional<WindowRect> target =
        SnapTargeting::boundToDesktop(SnapTargeting::snapTargetFrame(section, primary),
                                      SnapTargeting::desktopRect(screens, primary));
    if (!target) {
        Console::printLine("Section " + std::to_string(section.sectionNumber()) +
                           " lies off the screens or is too small to hold a window; the window "
                           "is not snapped");
        return Outcome::offScreen;
    }
    // A window moved on from section to section, by drops or by script, gives back the size
    // it had before its first snap; only a window that is not placed has its size recorded.
    const std::optional<WindowRect> before = fallback_.placedWindows().contains(window)
                                                 ? access_.getWindowBounds(window)
                                                 : fallback_.recordOriginalSize(window);
    qCDebug(logEngine).nospace() << "window " << window.xid << " into section "
                                 << section.sectionNumber() << ": asked " << target->x << ", "
                                 << target->y << " " << target->width << "x" << target->height;
    access_.setWindowFrame(window, *target);
    fallback_.markPlaced(window, before, *target);
    return Outcome::placed;
}

}  // namespace zelvaro
