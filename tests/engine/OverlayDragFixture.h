#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SnappingEngine.h"
#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/UserLayouts.h"
#include "overlay/LayoutWindow.h"
#include "support/ConsoleCapture.h"
#include "support/SimDesktop.h"
#include "support/SimOverlayViews.h"
#include "support/SimWindowing.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {

// The engine with the real layout windows, on the simulated desktop with two monitors as the
// end-to-end tests have them: the 1440 x 900 primary, and a 1920 x 1080 monitor at its right
// with the tops aligned. "Thirds" has three columns with gaps between them; "Halves" two
// halves. The current layout is "Thirds".
class OverlayDragFixture : public testing::Test {
  protected:
    static constexpr Frame leftScreen{0, 0, 1440, 900};
    static constexpr Frame rightScreen{1440, -180, 1920, 1080};

    OverlayDragFixture() {
        selection->makeCurrent("Thirds");
        engine = std::make_unique<SnappingEngine>(
            SnappingEngine::wiring(desktop.platform(), *selection, settings));
        engine->startWindowObservation();
        engine->addMouseUpMonitor();
        engine->addModifierFlagsMonitor();
        engine->announceWindowObservation();
        window = desktop.createWindow({100, 100, 400, 300});
    }

    std::unique_ptr<LayoutSelection> makeSelection() {
        desktop.setScreens({SimDesktop::makeScreen("left", leftScreen),
                            SimDesktop::makeScreen("right", rightScreen)});
        folder.write(
            "UserLayouts.json",
            R"({"Thirds":[)"
            R"({"widthPercentage":0.3,"heightPercentage":1,"xPercentage":0,"yPercentage":0},)"
            R"({"widthPercentage":0.3,"heightPercentage":1,"xPercentage":0.35,"yPercentage":0},)"
            R"({"widthPercentage":0.3,"heightPercentage":1,"xPercentage":0.7,"yPercentage":0}],)"
            R"("Halves":[)"
            R"({"widthPercentage":0.5,"heightPercentage":1,"xPercentage":0,"yPercentage":0},)"
            R"({"widthPercentage":0.5,"heightPercentage":1,"xPercentage":0.5,"yPercentage":0}]})");
        return std::make_unique<LayoutSelection>(
            folder.path(), LayoutWindow::factory(windowing, views, desktop, desktop),
            LayoutSelection::servicesOf(desktop.platform(), settings));
    }

    LayoutWindow& layoutWindow(const std::string& name) {
        return dynamic_cast<LayoutWindow&>(*layouts->layouts().at(name)->layoutWindow);
    }
    // The frames of the layout's section windows that are on screen, in list order.
    std::vector<Frame> shownSections(const std::string& name) {
        std::vector<Frame> frames;
        for (const auto& section : layoutWindow(name).sectionWindows()) {
            if (section->window().isVisible()) frames.push_back(section->window().frame());
        }
        return frames;
    }
    // Every overlay window of Zelvaro's on screen, whatever its layout.
    std::size_t visibleOverlayWindows() const {
        std::size_t count = 0;
        for (const SimWindow* w : windowing.visibleWindows()) {
            if (w->title() == "Zelva Section" || w->title() == "Zelva Layout") ++count;
        }
        return count;
    }
    // The layout chosen for the screen under `point`, on the current desktop.
    void chooseLayoutAt(Point point, const std::string& name) {
        desktop.movePointer(point);
        preferences->setLayoutForCurrentSpace(name);
    }
    // The section columns of "Thirds" and "Halves" on a screen.
    static Frame column(const Frame& screen, double x, double width) {
        return Frame{screen.x + x * screen.width, screen.y, width * screen.width, screen.height};
    }

    // Declared first: it swallows the model's messages while the rest is built.
    ConsoleCapture console;
    SimDesktop desktop;
    TemporaryFolder folder;
    SimWindowing windowing{desktop, desktop};
    SimOverlayViews views;
    AppSettings settings;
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
