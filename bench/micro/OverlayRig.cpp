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
    std::ofstream(folder.path() / "UserLayouts.json") << nlohmann::json{{"Bench", layout}}.dump();

    layouts = std::make_unique<UserLayouts>(
        folder.path(), LayoutWindow::factory(windowing, views, desktop, desktop), &selected);
    layouts->setCurrentLayoutName("Bench");
    SpaceLayoutPreferences::Dependencies prefs;
    prefs.screens = &desktop;
    prefs.pointer = &desktop;
    prefs.spaces = &desktop;
    prefs.layouts = [this]() -> UserLayouts& { return *layouts; };
    prefs.selected = [this]() -> ActualSelectedLayout& { return selected; };
    prefs.settings = [this]() -> AppSettings& { return settings; };
    prefs.flags = [this]() -> EngineFlags& { return flags; };
    preferences = std::make_unique<SpaceLayoutPreferences>(folder.path(), prefs);

    SnappingEngine::Dependencies deps = SnappingEngine::servicesOf(desktop.platform());
    deps.layouts = layouts.get();
    deps.spacePreferences = preferences.get();
    deps.selected = &selected;
    deps.settings = &settings;
    deps.flags = &flags;
    engine = std::make_unique<SnappingEngine>(deps);
    engine->startWindowObservation();
    engine->addMouseUpMonitor();
    engine->addModifierFlagsMonitor();
    window = desktop.createWindow(WindowRect{100, 100, 400, 300});
}

OverlayRig::~OverlayRig() {
    engine.reset();
    preferences.reset();
    layouts.reset();
    Console::setSink({});
}

std::vector<std::shared_ptr<SectionOverlay>> OverlayRig::sections() const {
    const auto& overlay = layouts->currentLayout()->layoutWindow;
    return overlay ? overlay->sectionOverlays() : std::vector<std::shared_ptr<SectionOverlay>>{};
}

}  // namespace zelvaro
