#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/DragTracker.h"
#include "engine/SnappingEngine.h"
#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/SectionConfig.h"
#include "support/SimDesktop.h"
#include "support/SimOverlayViews.h"
#include "support/SimWindowing.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {

// The engine wired as the program wires it, with the real layout store and the real layout
// and section windows, on a simulated 1440 x 900 desktop whose own windows live in memory.
// The current layout "Bench" has the given sections; one other application's window exists.
class OverlayRig {
  public:
    explicit OverlayRig(const std::vector<SectionConfig>& sections);
    ~OverlayRig();
    OverlayRig(const OverlayRig&) = delete;
    OverlayRig& operator=(const OverlayRig&) = delete;

    // The current layout's section windows, in list order.
    std::vector<std::shared_ptr<SectionOverlay>> sections() const;

    TemporaryFolder folder{"zelvaro-bench"};
    SimDesktop desktop;
    SimWindowing windowing{desktop, desktop};
    SimOverlayViews views;
    AppSettings settings;
    std::unique_ptr<LayoutSelection> selection;
    std::unique_ptr<SnappingEngine> engine;
    ClientWindow window;
};

}  // namespace zelvaro
