#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "model/AppSettings.h"
#include "model/SectionConfig.h"
#include "model/UserLayouts.h"
#include "overlay/LayoutWindow.h"
#include "platform/Console.h"
#include "support/SimDesktop.h"
#include "support/SimOverlayViews.h"
#include "support/SimWindowing.h"

namespace zelvaro {
namespace {

// A data folder holding `layouts` layouts of `sections` sections each.
std::filesystem::path writeLayouts(int layouts, int sections) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvaro-load-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (int l = 0; l < layouts; ++l) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int s = 0; s < sections; ++s) {
            list.push_back(SectionConfig{0.1, 0.5, (s % 10) / 10.0, 0.25});
        }
        document["Layout " + std::to_string(l)] = std::move(list);
    }
    std::ofstream(std::filesystem::path(pattern) / "UserLayouts.json") << document.dump();
    return pattern;
}

// Start-up's share of the layouts: the store is made (the file read and parsed, every
// layout's overlay with its section windows built) and loaded a second time, as the launch
// does, until the store is ready to give its current layout. The windows are the simulated
// desktop's, so the X server's round trips are not in it; the scenario benchmarks have them.
void loadLayoutsAtStartup(benchmark::State& state) {
    const int layouts = static_cast<int>(state.range(0));
    const int sections = static_cast<int>(state.range(1));
    const std::filesystem::path folder = writeLayouts(layouts, sections);
    SimDesktop desktop;
    desktop.setScreens({SimDesktop::makeScreen("only", {0, 0, 1440, 900})});
    desktop.movePointer({720, 450});
    SimWindowing windowing{desktop, desktop};
    SimOverlayViews views;
    Console::setSink([](const std::string&) {});
    for (auto _ : state) {
        auto store = std::make_unique<UserLayouts>(
            folder, LayoutWindow::factory(windowing, views, desktop, desktop));
        store->load();
        auto current = store->currentLayout();
        benchmark::DoNotOptimize(current);
        // Taking the store down belongs to the end of the run, not to its start.
        state.PauseTiming();
        const bool loaded = store->layouts().size() == static_cast<std::size_t>(layouts);
        current.reset();
        store.reset();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the layouts did not load");
            break;
        }
    }
    Console::setSink({});
    state.SetComplexityN(static_cast<std::int64_t>(layouts) * sections);
    std::filesystem::remove_all(folder);
}
BENCHMARK(loadLayoutsAtStartup)
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({1, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Start-up's share of Settings.json with many fields of a later version: read, parsed in
// order and checked, as the settings are at start. Linear in the number of fields.
void loadSettingsWithManyFields(benchmark::State& state) {
    const int fields = static_cast<int>(state.range(0));
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zelvaro-settings-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    const std::filesystem::path folder = pattern;
    {
        std::ofstream out(folder / "Settings.json");
        out << "{\"modifierKey\":\"Option\"";
        for (int i = 0; i < fields; ++i) out << ",\"later" << i << "\":" << i;
        out << "}";
    }
    Console::setSink([](const std::string&) {});
    for (auto _ : state) {
        auto settings = std::make_unique<AppSettings>(folder);
        benchmark::DoNotOptimize(settings.get());
        // As for the layouts: taking it down is the end of a run.
        state.PauseTiming();
        const bool loaded = settings->modifierKey() == "Option";
        settings.reset();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the settings did not load");
            break;
        }
    }
    Console::setSink({});
    state.SetComplexityN(fields);
    std::filesystem::remove_all(folder);
}
BENCHMARK(loadSettingsWithManyFields)
    ->Arg(40000)
    ->Arg(80000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace zelvaro
