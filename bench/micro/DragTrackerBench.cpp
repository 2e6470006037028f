#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "GridSections.h"
#include "OverlayRig.h"
#include "platform/PointerSource.h"

namespace zelvaro {
namespace {

// One motion step of a drag with the overlay shown: the pointer and the window move, the
// window server's notification reaches the observer, and the whole windowMoved handler runs
// (hovered section, window number, size fallback, shake sample). The pointer circles at
// about 900 points per second, 60 steps per second of simulated time: a drag that is fast
// but never shakes the overlay away.
void windowMovedWithOverlayShown(benchmark::State& state) {
    OverlayRig rig(gridSections(static_cast<int>(state.range(0))));
    rig.settings.setShakeToSnap(state.range(1) != 0);
    constexpr int stepsPerTurn = 120;
    constexpr double radius = 300;
    std::vector<Point> path;
    for (int i = 0; i < stepsPerTurn; ++i) {
        const double angle = 2 * std::numbers::pi * i / stepsPerTurn;
        path.push_back({720 + radius * std::cos(angle), 450 + radius * std::sin(angle)});
    }
    // The modifier shows the overlay only during a drag: the window is moved by one step
    // with the button held first.
    rig.desktop.movePointer(path[path.size() - 2]);
    rig.desktop.dragWindow(rig.window, rig.desktop.mouseLocation(), {path.back()});
    rig.desktop.pressModifier(modifierControl);
    if (!rig.selection->flags().isOverlayShown) {
        state.SkipWithError("the modifier did not show the overlay");
        return;
    }
    std::size_t next = 0;
    std::int64_t hovered = 0;
    for (auto _ : state) {
        rig.desktop.advanceTime(1.0 / 60);
        rig.desktop.dragWindow(rig.window, rig.desktop.mouseLocation(), {path[next]});
        hovered += rig.engine->tracker().hoveredSectionWindow() != nullptr;
        next = (next + 1) % path.size();
    }
    if (!rig.selection->flags().isOverlayShown)
        state.SkipWithError("the overlay went away during the drag");
    if (rig.engine->tracker().movingWindow() != rig.window)
        state.SkipWithError("the drag was not tracked");
    state.counters["hoveredRate"] =
        static_cast<double>(hovered) /
        static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

BENCHMARK(windowMovedWithOverlayShown)
    ->ArgNames({"sections", "shake"})
    ->ArgsProduct({{1, 12, 100}, {0, 1}});

}  // namespace
}  // namespace zelvaro
