#!/usr/bin/env bash
# Builds Zelvaro and runs every test, unit and end-to-end (the end-to-end tests start
# their own Xvfb and window manager). Exits non-zero on any failure.
# --sanitize: the same in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir=build
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  extra=(-DZELVARO_SANITIZE=ON)
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
"$root/scripts/ensure-packages.sh"
"$root/scripts/build.sh" "$dir" "${extra[@]}"
# The KDE tests (KWin 6) and the GNOME 48 tests run in Debian 13 roots, made once and then
# reused. Making them needs root and Debian's mirror; without them those tests skip and say why.
if [ "$(id -u)" -eq 0 ]; then
  "$root/scripts/kde-root.sh" >/dev/null || echo "test.sh: no Debian 13 root for the KDE tests; they will skip" >&2
  "$root/scripts/gnome48-root.sh" >/dev/null || echo "test.sh: no Debian 13 root for the GNOME 48 tests; they will skip" >&2
fi
cd "$root/$dir"
# Real shells, window managers and KWin under a full machine: a test that fails runs up to
# twice more (its first failure stays in the log above).
ctest --output-on-failure -j "$(nproc)" --timeout 300 -LE gnome48 --repeat until-pass:3
# GNOME 48's own frames client dies now and then when several shells start drags at once, so
# these run one at a time (the normal build only: the program under test is the same). Even
# so it fails an assertion (gdk_device_get_n_axes) at a title-bar press now and then and is
# started again, and that Xwayland drag never begins (about one run in ten). The tests'
# drags press again when no grab begins; a test that still fails runs up to twice more, and
# its first failure stays in the log.
if [ -z "${extra[*]}" ]; then
  ctest --output-on-failure -j 1 --timeout 300 -L gnome48 --repeat until-pass:3
fi
