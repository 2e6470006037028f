#!/usr/bin/env bash
# Builds the fuzz targets of the data-file readers and the settings' reader with clang (libFuzzer, ASan, UBSan)
# in build-fuzz/ and runs each for a fixed number of inputs over its corpus in
# tests/fuzz/corpus/. New inputs go to a temporary folder, so the corpus in the
# repository stays as it is; a crash leaves its input in build-fuzz/findings/.
# FUZZ_RUNS overrides the number of inputs per target.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build-fuzz"
runs="${FUZZ_RUNS:-100000}"
"$root/scripts/ensure-packages.sh"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DZELVARO_FUZZ=ON -DZELVARO_BENCHMARKS=OFF \
  $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
cmake --build "$dir" -j "${JOBS:-4}" --target UserLayoutsFuzz SpaceLayoutPreferencesFuzz \
  SettingsFuzz RememberedSectionsFuzz
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$dir/findings"
for pair in UserLayoutsFuzz:user_layouts SpaceLayoutPreferencesFuzz:space_preferences \
  SettingsFuzz:settings RememberedSectionsFuzz:remembered_sections; do
  target="${pair%%:*}"
  corpus="$root/tests/fuzz/corpus/${pair#*:}"
  fresh="$(mktemp -d)"
  echo "== $target: $runs runs over $corpus"
  set +e
  "$dir/tests/fuzz/$target" "$fresh" "$corpus" -runs="$runs" -seed=1 -max_len=4096 \
    -dict="$root/tests/fuzz/json.dict" -artifact_prefix="$dir/findings/$target-" \
    -print_final_stats=1 2>&1 | grep -E "^(Done|stat::number_of_executed_units|==[0-9]+==|SUMMARY|.*ERROR)"
  status="${PIPESTATUS[0]}"
  set -e
  rm -rf "$fresh"
  if [ "$status" -ne 0 ]; then
    echo "$target found a fault; its input is in $dir/findings/" >&2
    exit 1
  fi
done
