#!/bin/sh
# Builds the KDE backend and its KWin tests inside the Debian 13 root (scripts/kde-root.sh)
# and runs them there against a headless KWin 6 on a private session bus. Exits 77 (skipped)
# when the root is absent or cannot be entered.
#
#   tests/e2e/kde/run-in-root.sh [gtest arguments]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
root=${ZELVARO_KDE_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvaro/trixie-root}

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[ -f "$root/.zelvaro-root" ] || skip "no Debian 13 root at $root (make it with scripts/kde-root.sh)"
[ "$(id -u)" = 0 ] || skip "entering the Debian 13 root needs root (chroot and mounts)"
command -v unshare >/dev/null || skip "unshare is missing"

# The mounts live in a mount namespace of their own: they end with it, whatever happens.
exec unshare --mount --propagation private /bin/sh -eu -c '
root=$1 source_dir=$2
shift 2
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mkdir -m 1777 "$root/tmp/.X11-unix"
mkdir -p "$root/zelvaro/src"
mount --bind -o ro "$source_dir" "$root/zelvaro/src"
exec chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp/home LANG=C.UTF-8 \
    XDG_RUNTIME_DIR=/tmp/runtime ZELVARO_KDE_JOBS="${ZELVARO_KDE_JOBS:-6}" \
    ZELVARO_KDE_BUILD="/var/cache/zelvaro-build-$(basename "$source_dir")" \
    /bin/sh -eu /zelvaro/src/tests/e2e/kde/inside-root.sh "$@"
' run-in-root "$root" "$source_dir" "$@"
