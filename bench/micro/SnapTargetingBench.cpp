#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "GridSections.h"
#include "OverlayRig.h"
#include "engine/SnapTargeting.h"

namespace zelvaro {
namespace {

// Pointer positions spread over the whole screen, so that a run sees hits in every part of
// the list, centre-box hits and misses in the gaps alike.
std::vector<Point> pointerSweep() {
    std::vector<Point> points;
    for (int i = 0; i < 256; ++i) {
        const double t = i / 256.0;
        points.push_back({720 + 700 * std::sin(2 * std::numbers::pi * 3 * t),
                          450 + 440 * std::sin(2 * std::numbers::pi * 5 * t)});
    }
    return points;
}

// The lookup over the section windows of a shown overlay, with and without centre priority.
void findHoveredSection(benchmark::State& state) {
    OverlayRig rig(gridSections(static_cast<int>(state.range(0))));
    rig.desktop.movePointer({720, 450});
    rig.selection->currentLayout()->layoutWindow->show();
    const auto sections = rig.sections();
    const bool prioritizeCenter = state.range(1) != 0;
    const std::vector<Point> points = pointerSweep();
    std::size_t next = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        auto hovered = SnapTargeting::findHoveredSection(sections, points[next], prioritizeCenter);
        hits += hovered != nullptr;
        benchmark::DoNotOptimize(hovered);
        next = (next + 1) % points.size();
    }
    state.counters["sections"] = static_cast<double>(sections.size());
    state.counters["hitRate"] = static_cast<double>(hits) /
                                static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

BENCHMARK(findHoveredSection)
    ->ArgNames({"sections", "centerPriority"})
    ->ArgsProduct({{1, 10, 100}, {0, 1}});

}  // namespace
}  // namespace zelvaro
