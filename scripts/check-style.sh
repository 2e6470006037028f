#!/usr/bin/env bash
# scripts/check-style.sh BUILD_DIR: fails when a tracked C++ file is not formatted as
# .clang-format says, or when clang-tidy (.clang-tidy) warns on a source file.
# BUILD_DIR must hold compile_commands.json from a configured build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/${1:-build}"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
echo "Checking the format of ${#files[@]} files"
clang-format --dry-run --Werror "${files[@]}"
# Only translation units that the build knows; headers are checked through them.
mapfile -t units < <(git ls-files '*.cpp' | while read -r f; do
  grep -q "\"file\": \"$root/$f\"" "$build/compile_commands.json" && echo "$f"; done)
echo "Running clang-tidy on ${#units[@]} files"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>&1; then
  grep -E -A3 'error:|warning:' "$log" | grep -v 'warnings generated' | head -100
  echo "clang-tidy found problems"
  exit 1
fi
echo "Style checks passed"
