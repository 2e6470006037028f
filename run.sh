#!/usr/bin/env bash
# Builds the program alone (./test.sh builds the tests), with what `cmake --install build`
# installs beside it (the man page, the GNOME extension), and runs it: on $DISPLAY when there
# is one; otherwise on a private virtual desktop (Xvfb and Openbox) where it performs one
# snap and leaves artifacts/demo.png, the snap in three pictures.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/ensure-packages.sh"
"$root/scripts/build.sh" build --target zelvaro --target zelvaro_install_data --target zelvaro_gnome_extension
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/zelvaro" "$@"
fi
exec "$root/scripts/demo.sh" "$root/build/zelvaro"
