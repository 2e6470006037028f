#!/usr/bin/env bash
# A Debian 13 root holding GNOME Shell 48, for running the GNOME tests against the extension's
# module form (ctest -L gnome48). Made once with mmdebstrap and kept outside the source tree;
# a root that is present and complete is reused.
#
#   scripts/gnome48-root.sh            make the root when missing; prints its path
#   scripts/gnome48-root.sh --path     prints where the root is (made or not)
#   scripts/gnome48-root.sh run CMD…   runs CMD inside the root (what the tests do)
#
# ZELVARO_GNOME48_ROOT overrides the place. The tests look there too.
set -euo pipefail
# chroot and mount live in sbin, which a test's environment may lack.
export PATH="/usr/sbin:/usr/bin:/sbin:/bin${PATH:+:$PATH}"

root="${ZELVARO_GNOME48_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvaro/gnome48-root}"
# Written last: a root without it is an interrupted run, made again.
stamp="$root/.zelvaro-root-complete"
packages=gnome-shell,xwayland,pipewire,dbus,dbus-daemon,dbus-bin,gjs,python3-dbus,libglib2.0-bin
# the tests' clients: a Wayland-native GTK 4 window and XWayland ones (xterm, xclock)
packages+=,gtk-4-examples,xterm,x11-apps,fonts-dejavu-core

case "${1:-}" in
--path)
  echo "$root"
  exit 0
  ;;
run)
  shift
  [ -f "$stamp" ] || { echo "no GNOME 48 root at $root: run scripts/gnome48-root.sh" >&2; exit 1; }
  # A mount namespace of its own: the binds end with the command and never show on the host.
  # /tmp is the host's, so the sockets, the tests' private folders and Xwayland's
  # /tmp/.X11-unix have the same paths inside and outside.
  exec unshare --mount --propagation private -- sh -c '
    root=$1; shift
    for dir in proc sys dev dev/pts tmp; do mount --rbind "/$dir" "$root/$dir"; done
    exec chroot "$root" "$@"' sh "$root" "$@"
  ;;
"") ;;
*)
  echo "usage: $0 [--path | run COMMAND...]" >&2
  exit 2
  ;;
esac

if [ -f "$stamp" ]; then
  echo "$root"
  exit 0
fi
command -v mmdebstrap >/dev/null || { echo "mmdebstrap is missing: scripts/ensure-packages.sh" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "making the root needs root (mmdebstrap, chroot)" >&2; exit 1; }
rm -rf "$root"
mkdir -p "$(dirname "$root")"
start=$(date +%s)
mmdebstrap --quiet --variant=apt --include="$packages" trixie "$root"
mkdir -p "$root/tmp"
chmod 1777 "$root/tmp"
touch "$stamp"
echo "made the GNOME 48 root in $(($(date +%s) - start)) s: $root" >&2
echo "$root"
