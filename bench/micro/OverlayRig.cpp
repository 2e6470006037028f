/*
 * Turns a list of sections into a running engine: the list is written to disk as a layout, the
 * selection is built on that folder, and the engine is wired to the selection. Only then do the
 * engine's monitors start and the window to drag appear. Teardown goes the other way.
 */
#include "OverlayRig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "overlay/LayoutWindow.h"
#include "platform/Console.h"

namespace zelvaro {

OverlayRig::OverlayRig(const std::vector<SectionConfig>& sections) {
    // The model reports every load; none of that belongs in the benchmark's output.
    Console::setSink([](const std::string&) {});
    nlohmann::json layout = nlohmann::json::array();
    for (const SectionConfig& section : sections) {
        layout.push_back({{"widthPercentage", section.widthPercentage},
                          {"heightPercentage", section.heightPercentage},
                          {"xPercentage", section.xPercentage},
                          {"yPercentage", section.yPercentage}});
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // selection is given the folder.
    std::ofstream(folder.path() / "UserLayouts.json") << nlohmann::json{{"Bench", layout}}.dump();

    selection = std::make_unique<LayoutSelection>(
        folder.path(), LayoutWindow::factory(windowing, views, desktop, desktop),
        LayoutSelection::servicesOf(desktop.platform(), settings));
    selection->makeCurrent("Bench");
    engine = std::make_unique<SnappingEngine>(
        SnappingEngine::wiring(desktop.platform(), *selection, settings));
    engine->startWindowObservation();
    engine->addMouseUpMonitor();
    engine->addModifierFlagsMonitor();
    window = desktop.createWindow(WindowRect{100, 100, 400, 300});
}

OverlayRig::~OverlayRig() {
    // The engine was wired to `*selection`, so it goes first; the silent sink stays until both are
    // gone.
    engine.reset();
    selection.reset();
    Console::setSink({});
}

std::vector<std::shared_ptr<SectionOverlay>> OverlayRig::sections() const {
    const auto& overlay = selection->currentLayout()->layoutWindow;
    // A layout without an overlay window gives an empty list.
    return overlay ? overlay->sectionOverlays() : std::vector<std::shared_ptr<SectionOverlay>>{};
}

}  // namespace zelvaro
