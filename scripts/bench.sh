#!/usr/bin/env bash
# scripts/bench.sh: builds and runs every benchmark (microbenchmarks, then the scenarios on
# private Xvfb desktops) and writes docs/performance.md from the results.
#   --only LIST    run only these scenarios (snap,overlay,drag,highlight,idle,memory,scale); the report is
#                  then left alone
#   --report-only  rewrite docs/performance.md from the last run's results
# Raw results and logs: build-bench/bench-results/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
results="$build/bench-results"
only=""
reportOnly=0
while [ $# -gt 0 ]; do
  case "$1" in
    --only) only="$2"; shift 2 ;;
    --report-only) reportOnly=1; shift ;;
    *) echo "usage: scripts/bench.sh [--only snap,overlay,drag,highlight,idle,memory,scale] [--report-only]" >&2; exit 2 ;;
  esac
done

"$root/scripts/ensure-packages.sh"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVARO_BENCHMARKS=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-4}" \
  --target zelvaro zelvaro_bench zelvaro_scenarios zelvaro_tray_baseline

report() {
  "$build/bench/zelvaro_scenarios" report --micro "$results/micro.json" \
    --scenarios "$results/scenarios.json" --notes "$root/bench/performance-notes.md" \
    --command "scripts/bench.sh" --seconds "$1" --out "$root/docs/performance.md"
  echo "Wrote docs/performance.md"
}

if [ "$reportOnly" -eq 1 ]; then
  report "$(cat "$results/seconds" 2>/dev/null || echo 0)"
  exit 0
fi

rm -rf "$results"
mkdir -p "$results"
start=$(date +%s)
cat /proc/loadavg > "$results/loadavg-start"
echo "== Microbenchmarks"
"$build/bench/zelvaro_bench" --benchmark_min_time=0.3 \
  --benchmark_out="$results/micro.json" --benchmark_out_format=json
echo "== Scenarios"
"$build/bench/zelvaro_scenarios" run --zelvaro "$build/zelvaro" \
  --tray-baseline "$build/bench/zelvaro_tray_baseline" --work "$results/work" \
  --out "$results/scenarios.json" --reps 20 --cpu-reps 5 --steps 1000 --idle 30 \
  ${only:+--only "$only"}
cat /proc/loadavg > "$results/loadavg-end"
echo $(( $(date +%s) - start )) > "$results/seconds"
if [ -z "$only" ]; then
  report "$(cat "$results/seconds")"
else
  echo "Results in $results/scenarios.json (docs/performance.md is written by a full run)"
fi
