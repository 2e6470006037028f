#!/bin/sh
# Builds the installed Zelvaro and the KDE benchmark inside the Debian 13 root of the KDE tests
# (scripts/kde-root.sh) and runs the benchmark there against a headless KWin 6 on a private
# session bus. Its results go to RESULTS. Exits 77 when the root is absent or cannot be
# entered.
#
#   bench/kde/run-in-root.sh RESULTS [benchmark arguments]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
root=${ZELVARO_KDE_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvaro/trixie-root}
results=$1
shift

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[ -f "$root/.zelvaro-root" ] || skip "no Debian 13 root at $root (make it with scripts/kde-root.sh)"
[ "$(id -u)" = 0 ] || skip "entering the Debian 13 root needs root (chroot and mounts)"
command -v unshare >/dev/null || skip "unshare is missing"
mkdir -p "$results"
results=$(cd "$results" && pwd)

# The mounts live in a mount namespace of their own: they end with it, whatever happens.
exec unshare --mount --propagation private /bin/sh -eu -c '
root=$1 source_dir=$2 results=$3
shift 3
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mkdir -m 1777 "$root/tmp/.X11-unix"
mkdir -p "$root/zelvaro/src" "$root/zelvaro/results"
mount --bind -o ro "$source_dir" "$root/zelvaro/src"
mount --bind "$results" "$root/zelvaro/results"
exec chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp/home LANG=C.UTF-8 \
    XDG_RUNTIME_DIR=/tmp/runtime ZELVARO_KDE_JOBS="${ZELVARO_KDE_JOBS:-4}" \
    ZELVARO_KDE_BUILD="/var/cache/zelvaro-bench-$(basename "$source_dir")" \
    /bin/sh -eu /zelvaro/src/bench/kde/inside-root.sh "$@"
' run-in-root "$root" "$source_dir" "$results" "$@"
