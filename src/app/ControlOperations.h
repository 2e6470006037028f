#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ControlService.h"

namespace zelvaro {

class SnappingEngine;
class TrayController;

// What the command line and the session bus can ask of the running Zelvaro: list and select
// layouts, snap the active window, open the panel, quit. Each refusal is one line; an
// operation whose part is not made yet answers that Zelvaro is still starting.
class ControlOperations {
  public:
    ControlOperations(TrayController& tray, std::function<void()> quit);

    // Snapping needs the engine, made late in the launch; none until then.
    void setEngine(SnappingEngine* engine) { engine_ = engine; }
    ControlService::Handlers handlers();

    // The layouts' names in order, and the one the picker would show now.
    std::pair<std::vector<std::string>, std::string> listLayouts();
    std::optional<ControlError> selectLayout(const std::string& name);
    // "1", "2"…, "next" or "previous".
    std::optional<ControlError> snap(const std::string& target);

  private:
    TrayController& tray_;
    std::function<void()> quit_;
    SnappingEngine* engine_ = nullptr;
};

}  // namespace zelvaro
