#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/DragTracker.h"
#include "engine/SnappingEngine.h"
#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/EngineFlags.h"
#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"
#include "support/ConsoleCapture.h"
#include "support/FakeLayoutOverlay.h"
#include "support/SimDesktop.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {

// Global points: over each section (away from the centres) and over the gaps.
inline constexpr Point overUpperRight{1300, 800};
inline constexpr Point overLowerLeft{100, 100};
inline constexpr Point overGap{300, 700};
// The window frames the two sections snap a window to.
inline constexpr WindowRect upperRightTarget{720, 0, 720, 450};
inline constexpr WindowRect lowerLeftTarget{0, 450, 720, 450};
// The dragged window and a point on its title bar.
inline constexpr WindowRect windowStart{100, 100, 400, 300};
inline constexpr Point titleBar{300, 790};

// The engine wired as the program wires it, on a simulated 1440 x 900 desktop with the real
// layout store and per-desktop preferences in a temporary folder. The current layout is
// "Corners": section 1 the lower-left quarter, section 2 the upper-right quarter; the two
// other quarters are gaps. "Whole" covers the screen.
class EngineFixture : public testing::Test {
  protected:
    EngineFixture() {
        folder.write("UserLayouts.json",
                     R"({"Corners":[{"widthPercentage":0.5,"heightPercentage":0.5,)"
                     R"("xPercentage":0,"yPercentage":0},{"widthPercentage":0.5,)"
                     R"("heightPercentage":0.5,"xPercentage":0.5,"yPercentage":0.5}],)"
                     R"("Whole":[{"widthPercentage":1,"heightPercentage":1,)"
                     R"("xPercentage":0,"yPercentage":0}]})");
        layouts = std::make_unique<UserLayouts>(
            folder.path(),
            [this](const std::string& name, const std::vector<SectionConfig>& sections) {
                auto overlay = std::make_shared<FakeLayoutOverlay>(name, sections);
                overlays[name] = overlay;
                return overlay;
            },
            &selected);
        layouts->setCurrentLayoutName("Corners");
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
        engine->announceWindowObservation();

        SimDesktop::WindowOptions options;
        options.title = "Terminal";
        window = desktop.createWindow(windowStart, options);
    }

    FakeLayoutOverlay& overlay(const std::string& name) { return *overlays.at(name); }
    const DragTracker& tracker() const { return engine->tracker(); }
    WindowRect bounds() const { return *desktop.boundsOf(window); }
    bool placed() const { return tracker().sizeFallback().placedWindows().contains(window); }

    // The user drags the window from where the pointer is to `to`, in one step.
    void dragTo(Point to) { desktop.dragWindow(window, desktop.mouseLocation(), {to}); }
    // Starts a drag on the title bar and follows `path`.
    void dragFromTitleBar(const std::vector<Point>& path) {
        desktop.dragWindow(window, titleBar, path);
    }
    // Holds the modifier key, drags the window over `to`, drops it, lets go of the key and
    // lets the window server report the snap's move.
    void snapTo(Point to) {
        desktop.pressModifier(modifierControl);
        dragFromTitleBar({to});
        desktop.releaseButton();
        desktop.releaseModifier(modifierControl);
        desktop.flush();
    }

    // Declared first: it swallows the model's messages while the rest is built.
    ConsoleCapture console;
    SimDesktop desktop;
    TemporaryFolder folder;
    AppSettings settings;
    EngineFlags flags;
    ActualSelectedLayout selected{"Corners"};
    std::map<std::string, std::shared_ptr<FakeLayoutOverlay>> overlays;
    std::unique_ptr<UserLayouts> layouts;
    std::unique_ptr<SpaceLayoutPreferences> preferences;
    std::unique_ptr<SnappingEngine> engine;
    ClientWindow window;
};

}  // namespace zelvaro
