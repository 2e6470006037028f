#!/usr/bin/env bash
# scripts/bench.sh: builds and runs every benchmark (microbenchmarks, then the scenarios on
# private Xvfb desktops, then the GNOME Shell rounds in a headless shell) and writes
# docs/performance.md from the results.
#   --only LIST    run only these scenarios (snap,overlay,large,drag,highlight,idle,memory,scale,
#                  gnome); the report is then left alone, except that `gnome` rewrites its own
#                  section (the microbenchmarks run unless the list is `gnome` alone)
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
    *) echo "usage: scripts/bench.sh [--only snap,overlay,large,drag,highlight,idle,memory,scale,gnome] [--report-only]" >&2; exit 2 ;;
  esac
done

"$root/scripts/ensure-packages.sh"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVARO_BENCHMARKS=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-4}" \
  --target zelvaro zelvaro_bench zelvaro_scenarios zelvaro_tray_baseline zelvaro_gnome_bench

# The X11 scenarios asked for (all without --only) and whether the GNOME rounds run.
x11only=""
runGnome=1
if [ -n "$only" ]; then
  runGnome=0
  for name in ${only//,/ }; do
    if [ "$name" = gnome ]; then runGnome=1; else x11only="${x11only:+$x11only,}$name"; fi
  done
fi

# Puts the GNOME section (its own heading to the next one) into docs/performance.md, in place
# of the one there or before the microbenchmarks.
spliceGnome() {
  local section="$1" doc="$root/docs/performance.md"
  [ -f "$section" ] || return 0
  awk -v file="$section" '
    function put() { while ((getline line < file) > 0) print line; close(file); done = 1 }
    /^## GNOME Shell/ { if (!done) put(); skipping = 1; next }
    /^## / && skipping { skipping = 0 }
    /^## Microbenchmarks/ && !done { put() }
    !skipping { print }
    END { if (!done) put() }' "$doc" > "$doc.new"
  mv "$doc.new" "$doc"
}

report() {
  "$build/bench/zelvaro_scenarios" report --micro "$results/micro.json" \
    --scenarios "$results/scenarios.json" --notes "$root/bench/performance-notes.md" \
    --command "scripts/bench.sh" --seconds "$1" --out "$root/docs/performance.md"
  spliceGnome "$results/gnome.md"
  echo "Wrote docs/performance.md"
}

if [ "$reportOnly" -eq 1 ]; then
  if [ -f "$results/gnome.json" ]; then
    "$build/bench/zelvaro_gnome_bench" --results "$results/gnome.json" \
      --markdown "$results/gnome.md" --notes "$root/bench/gnome/performance-notes.md"
  fi
  if [ -f "$results/scenarios.json" ]; then
    report "$(cat "$results/seconds" 2>/dev/null || echo 0)"
  else
    spliceGnome "$results/gnome.md"
    echo "Wrote the GNOME Shell section of docs/performance.md"
  fi
  exit 0
fi

runX11=0
if [ -z "$only" ] || [ -n "$x11only" ]; then runX11=1; fi
# The GNOME rounds alone keep the last run's X11 results for --report-only.
if [ "$runX11" -eq 1 ]; then rm -rf "$results"; else rm -f "$results"/gnome.*; fi
mkdir -p "$results"
start=$(date +%s)
if [ "$runX11" -eq 1 ]; then
  cat /proc/loadavg > "$results/loadavg-start"
  echo "== Microbenchmarks"
  "$build/bench/zelvaro_bench" --benchmark_min_time=0.3 \
    --benchmark_out="$results/micro.json" --benchmark_out_format=json
  echo "== Scenarios"
  "$build/bench/zelvaro_scenarios" run --zelvaro "$build/zelvaro" \
    --tray-baseline "$build/bench/zelvaro_tray_baseline" --work "$results/work" \
    --out "$results/scenarios.json" --reps 20 --cpu-reps 5 --steps 1000 --idle 60 \
    ${x11only:+--only "$x11only"}
fi
if [ "$runGnome" -eq 1 ]; then
  if ! command -v gnome-shell >/dev/null; then
    echo "== GNOME Shell: skipped, gnome-shell is not installed"
  else
    echo "== GNOME Shell"
    "$build/bench/zelvaro_gnome_bench" --out "$results/gnome.json" --markdown "$results/gnome.md" \
      --notes "$root/bench/gnome/performance-notes.md" \
      --command "scripts/bench.sh${only:+ --only $only}" --rounds 20 --cpu-rounds 5 --steps 500
  fi
fi
if [ "$runX11" -eq 1 ]; then
  cat /proc/loadavg > "$results/loadavg-end"
  echo $(( $(date +%s) - start )) > "$results/seconds"
fi
if [ -z "$only" ]; then
  report "$(cat "$results/seconds")"
else
  if [ "$runGnome" -eq 1 ]; then
    spliceGnome "$results/gnome.md"
    echo "Wrote the GNOME Shell section of docs/performance.md"
  fi
  echo "Results in $results/ (the rest of docs/performance.md is written by a full run)"
fi
