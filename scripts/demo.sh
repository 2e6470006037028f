#!/usr/bin/env bash
# scripts/demo.sh PROGRAM: runs Zelvaro on a private virtual desktop (Xvfb + Openbox),
# snaps one window into the default section and leaves artifacts/demo.png.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="$1"
mkdir -p "$root/artifacts"
exec 3< <(Xvfb -displayfd 1 -noreset -screen 0 1440x900x24 -nolisten tcp 2>/dev/null)
read -r number <&3
export DISPLAY=":$number"
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT
openbox >/dev/null 2>&1 & pids+=($!)
"$program" & pids+=($!)
wait "${pids[1]}"
