#!/usr/bin/env bash
# scripts/bench.sh: builds and runs every benchmark (microbenchmarks, then the scenarios on
# private Xvfb desktops, then the GNOME Shell rounds in a headless shell, then the KDE Plasma
# rounds in a headless KWin inside the Debian 13 root of the KDE tests) and writes
# docs/performance.md from the results.
#   --only LIST    run only these scenarios (snap,overlay,large,drag,highlight,idle,memory,scale,
#                  startup,gnome,kde; startup runs only when named); the report is then left
#                  alone, except that `gnome` and `kde` rewrite their own sections (the
#                  microbenchmarks run unless the list holds only `gnome` and `kde`)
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
    *) echo "usage: scripts/bench.sh [--only snap,overlay,large,drag,highlight,idle,memory,scale,startup,gnome,kde] [--report-only]" >&2; exit 2 ;;
  esac
done

"$root/scripts/ensure-packages.sh"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

# The X11 scenarios asked for (all without --only) and whether the GNOME and KDE rounds run.
x11only=""
runGnome=1
runKde=1
if [ -n "$only" ]; then
  runGnome=0
  runKde=0
  for name in ${only//,/ }; do
    case "$name" in
      gnome) runGnome=1 ;;
      kde) runKde=1 ;;
      *) x11only="${x11only:+$x11only,}$name" ;;
    esac
  done
fi

# Puts a section (its own heading to the next one) into docs/performance.md, in place of the
# one there or before the microbenchmarks.
spliceSection() {
  local section="$1" heading="$2" doc="$root/docs/performance.md"
  [ -f "$section" ] || return 0
  awk -v file="$section" -v heading="$heading" '
    function put() { while ((getline line < file) > 0) print line; close(file); done = 1 }
    index($0, heading) == 1 { if (!done) put(); skipping = 1; next }
    /^## / && skipping { skipping = 0 }
    /^## Microbenchmarks/ && !done { put() }
    !skipping { print }
    END { if (!done) put() }' "$doc" > "$doc.new"
  mv "$doc.new" "$doc"
}
spliceGnome() { spliceSection "$1" "## GNOME Shell"; }
# The KDE rounds' results with the analysis, which --report-only brings up to date.
spliceKde() {
  [ -f "$1" ] || return 0
  { cat "$1"; cat "$root/bench/kde/performance-notes.md"; } > "$1.withNotes"
  spliceSection "$1.withNotes" "## KDE Plasma"
}

report() {
  "$build/bench/zelvaro_scenarios" report --micro "$results/micro.json" \
    --scenarios "$results/scenarios.json" --notes "$root/bench/performance-notes.md" \
    --command "scripts/bench.sh" --seconds "$1" --out "$root/docs/performance.md"
  spliceGnome "$results/gnome.md"
  spliceKde "$results/kde.md"
  echo "Wrote docs/performance.md"
}

runX11=0
if [ -z "$only" ] || [ -n "$x11only" ]; then runX11=1; fi
# The KDE rounds build what they run inside the Debian 13 root.
if [ "$runX11" -eq 1 ] || [ "$runGnome" -eq 1 ] || [ "$reportOnly" -eq 1 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVARO_BENCHMARKS=ON \
    "${launcher[@]}" >/dev/null
  cmake --build "$build" -j "${BENCH_JOBS:-4}" \
    --target zelvaro zelvaro_bench zelvaro_scenarios zelvaro_tray_baseline zelvaro_gnome_bench
fi

if [ "$reportOnly" -eq 1 ]; then
  if [ -f "$results/gnome.json" ]; then
    "$build/bench/zelvaro_gnome_bench" --results "$results/gnome.json" \
      --markdown "$results/gnome.md" --notes "$root/bench/gnome/performance-notes.md"
  fi
  if [ -f "$results/scenarios.json" ]; then
    report "$(cat "$results/seconds" 2>/dev/null || echo 0)"
  else
    spliceGnome "$results/gnome.md"
    spliceKde "$results/kde.md"
    echo "Wrote the GNOME Shell and KDE Plasma sections of docs/performance.md"
  fi
  exit 0
fi

# The GNOME rounds alone keep the last run's X11 results for --report-only.
if [ "$runX11" -eq 1 ]; then
  rm -rf "$results"
else
  if [ "$runGnome" -eq 1 ]; then rm -f "$results"/gnome.*; fi
  if [ "$runKde" -eq 1 ]; then rm -f "$results"/kde.*; fi
fi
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
if [ "$runKde" -eq 1 ]; then
  echo "== KDE Plasma"
  # Its rounds run as root inside the root of the KDE tests; skipped (77) without it.
  status=0
  "$root/bench/kde/run-in-root.sh" "$results" \
    --command "scripts/bench.sh${only:+ --only $only}" --rounds 5 --presses 21 || status=$?
  if [ "$status" -eq 77 ]; then echo "== KDE Plasma: skipped"; elif [ "$status" -ne 0 ]; then exit "$status"; fi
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
  if [ "$runKde" -eq 1 ] && [ -f "$results/kde.md" ]; then
    spliceKde "$results/kde.md"
    echo "Wrote the KDE Plasma section of docs/performance.md"
  fi
  echo "Results in $results/ (the rest of docs/performance.md is written by a full run)"
fi
