#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/Windowing.h"
#include "support/SimWindow.h"

namespace zelvaro {

// Zelvaro's own windows held in memory, for tests: every window it makes records each call
// in one shared log. `center` uses the given screens and pointer (normally a SimDesktop).
class SimWindowing : public Windowing {
  public:
    SimWindowing(const ScreenSource& screens, const PointerSource& pointer);

    std::unique_ptr<PlatformWindow> createWindow(const WindowSettings& settings,
                                                 std::unique_ptr<WindowContent> content) override;

    // Every call to every window, in the order made.
    const std::vector<SimWindow::Call>& log() const { return registry_->log; }
    void clearLog() { registry_->log.clear(); }
    // The calls made to one window, in order.
    std::vector<SimWindow::Call> callsTo(const PlatformWindow& window) const;
    // The windows not yet destroyed, in creation order.
    const std::vector<SimWindow*>& windows() const { return registry_->live; }
    std::vector<SimWindow*> windowsTitled(const std::string& title) const;
    std::vector<SimWindow*> visibleWindows() const;

    // The simulated form of a window this windowing made.
    static SimWindow& sim(PlatformWindow& window);
    static const SimWindow& sim(const PlatformWindow& window);

  private:
    const ScreenSource& screens_;
    const PointerSource& pointer_;
    std::shared_ptr<SimWindow::Registry> registry_;
};

}  // namespace zelvaro
