#!/usr/bin/env bash
# Builds Zelvaro and runs it: on $DISPLAY when there is one; otherwise on a private
# virtual desktop (Xvfb and Openbox) where it performs one snap and leaves a screenshot.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/ensure-packages.sh"
"$root/scripts/build.sh" build
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/zelvaro" "$@"
fi
exec "$root/scripts/demo.sh" "$root/build/zelvaro"
