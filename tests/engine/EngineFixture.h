#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/DragTracker.h"
#include "engine/SnappingEngine.h"
#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/RememberedSections.h"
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
        selection->makeCurrent("Corners");
        SnappingEngine::Dependencies dependencies =
            SnappingEngine::wiring(desktop.platform(), *selection, settings);
        dependencies.remembered = &remembered;
        engine = std::make_unique<SnappingEngine>(dependencies);
        engine->startWindowObservation();
        engine->addMouseUpMonitor();
        engine->addModifierFlagsMonitor();
        engine->announceWindowObservation();

        SimDesktop::WindowOptions options;
        options.title = "Terminal";
        window = desktop.createWindow(windowStart, options);
    }

    std::unique_ptr<LayoutSelection> makeSelection() {
        folder.write("UserLayouts.json",
                     R"({"Corners":[{"widthPercentage":0.5,"heightPercentage":0.5,)"
                     R"("xPercentage":0,"yPercentage":0},{"widthPercentage":0.5,)"
                     R"("heightPercentage":0.5,"xPercentage":0.5,"yPercentage":0.5}],)"
                     R"("Whole":[{"widthPercentage":1,"heightPercentage":1,)"
                     R"("xPercentage":0,"yPercentage":0}]})");
        return std::make_unique<LayoutSelection>(
            folder.path(),
            [this](const std::string& name, const std::vector<SectionConfig>& sections) {
                auto overlay = std::make_shared<FakeLayoutOverlay>(name, sections);
                overlays[name] = overlay;
                return overlay;
            },
            LayoutSelection::servicesOf(desktop.platform(), settings));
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
    // Read and written only once the settings ask for it.
    RememberedSections remembered{folder.path()};
    std::map<std::string, std::shared_ptr<FakeLayoutOverlay>> overlays;
    std::unique_ptr<LayoutSelection> selection = makeSelection();
    // The selection's parts, by the names the tests use.
    EngineFlags& flags = selection->flags();
    UserLayouts* const layouts = &selection->layouts();
    SpaceLayoutPreferences* const preferences = &selection->preferences();
    ActualSelectedLayout& selected = selection->selected();
    std::unique_ptr<SnappingEngine> engine;
    ClientWindow window;
};

}  // namespace zelvaro
