/*
 * Makes simulated windows that share one registry, and answers questions about them from it. The
 * caller owns each window; the registry holds plain pointers that a window removes when destroyed,
 * so lists returned here are good only while their windows live.
 */
#include "support/SimWindowing.h"

namespace zelvaro {

SimWindowing::SimWindowing(const ScreenSource& screens, const PointerSource& pointer)
    : screens_(screens), pointer_(pointer), registry_(std::make_shared<SimWindow::Registry>()) {}

std::unique_ptr<PlatformWindow> SimWindowing::createWindow(const WindowSettings& settings,
                                                           std::unique_ptr<WindowContent> content) {
    return std::make_unique<SimWindow>(settings, std::move(content), registry_, screens_, pointer_);
}

// Matches by id and copies the entries, so the result survives a later clearLog.
std::vector<SimWindow::Call> SimWindowing::callsTo(const PlatformWindow& window) const {
    int id = sim(window).id();
    std::vector<SimWindow::Call> calls;
    for (const auto& call : registry_->log) {
        if (call.window == id) calls.push_back(call);
    }
    return calls;
}

std::vector<SimWindow*> SimWindowing::windowsTitled(const std::string& title) const {
    std::vector<SimWindow*> found;
    for (auto* window : registry_->live) {
        if (window->title() == title) found.push_back(window);
    }
    return found;
}

std::vector<SimWindow*> SimWindowing::visibleWindows() const {
    std::vector<SimWindow*> found;
    for (auto* window : registry_->live) {
        if (window->isVisible()) found.push_back(window);
    }
    return found;
}

// Casts by reference, so a window of another kind throws std::bad_cast instead of giving null.
SimWindow& SimWindowing::sim(PlatformWindow& window) { return dynamic_cast<SimWindow&>(window); }

const SimWindow& SimWindowing::sim(const PlatformWindow& window) {
    return dynamic_cast<const SimWindow&>(window);
}

}  // namespace zelvaro
