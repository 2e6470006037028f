#include "OverlayRig.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "overlay/LayoutWindow.h"
#include "platform/Console.h"

namespace zelvaro {

namespace {

std::filesystem::path makeFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "zelvaro-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

}  // namespace

OverlayRig::OverlayRig(const std::vector<SectionConfig>& sections) : folder(makeFolder()) {
    // The model reports every load; none of that belongs in the benchmark's output.
    Console::setSink([](const std::string&) {});
    nlohmann::json layout = nlohmann::json::array();
    for (const SectionConfig& section : sections) {
        layout.push_back({{"widthPercentage", section.widthPercentage},
                          {"heightPercentage", section.heightPercentage},
                          {"xPercentage", section.xPercentage},
                          {"yPercentage", section.yPercentage}});
    }
    std::ofstream(folder / "UserLayouts.json") << nlohmann::json{{"Bench", layout}}.dump();

    layouts = std::make_unique<UserLayouts>(
        folder, LayoutWindow::factory(windowing, views, desktop, desktop), &selected);
    layouts->setCurrentLayoutName("Bench");
    SpaceLayoutPreferences::Dependencies prefs;
    prefs.screens = &desktop;
    prefs.pointer = &desktop;
    prefs.spaces = &desktop;
    prefs.layouts = [this]() -> UserLayouts& { return *layouts; };
    prefs.selected = [this]() -> ActualSelectedLayout& { return selected; };
    prefs.settings = [this]() -> AppSettings& { return settings; };
    prefs.flags = [this]() -> EngineFlags& { return flags; };
    preferences = std::make_unique<SpaceLayoutPreferences>(folder, prefs);

    DragTracker::Dependencies deps;
    deps.screens = &desktop;
    deps.pointer = &desktop;
    deps.windows = &desktop;
    deps.clock = &desktop;
    deps.layouts = layouts.get();
    deps.spacePreferences = preferences.get();
    deps.selected = &selected;
    deps.settings = &settings;
    deps.flags = &flags;
    tracker = std::make_unique<DragTracker>(deps);
    observer = std::make_unique<WindowObserver>(*tracker);
    observer->startObserving(desktop);
    desktop.addMouseUpMonitor([this] { tracker->mouseUp(); });
    desktop.addModifierFlagsMonitor(
        [this](ModifierFlags modifiers) { tracker->modifierFlagsChanged(modifiers); });
    window = desktop.createWindow(WindowRect{100, 100, 400, 300});
}

OverlayRig::~OverlayRig() {
    tracker.reset();
    observer.reset();
    preferences.reset();
    layouts.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    Console::setSink({});
}

std::vector<std::shared_ptr<SectionOverlay>> OverlayRig::sections() const {
    const auto& overlay = layouts->currentLayout()->layoutWindow;
    return overlay ? overlay->sectionOverlays() : std::vector<std::shared_ptr<SectionOverlay>>{};
}

}  // namespace zelvaro
