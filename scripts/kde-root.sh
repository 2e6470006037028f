#!/bin/sh
# Makes (once) the Debian 13 root the KDE backend is built and tested in: KWin 6, Xwayland,
# LayerShellQt for Qt 6 and the build tools. The root is reused while its package list is
# unchanged. Prints the root's path on the last line.
#
#   scripts/kde-root.sh [ROOT]    default: ${XDG_CACHE_HOME:-$HOME/.cache}/zelvaro/trixie-root
set -eu

root=${1:-${ZELVARO_KDE_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvaro/trixie-root}}

packages="kwin-wayland kwin-common xwayland qdbus-qt6 dbus dbus-bin layer-shell-qt qt6-wayland
plasma-wayland-protocols libwayland-dev libwayland-bin wayland-protocols gtk-4-examples xterm
build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools qt6-wayland-dev
liblayershellqtinterface-dev nlohmann-json3-dev libgtest-dev libgmock-dev libgl-dev
libxcb1-dev libxcb-randr0-dev libxcb-xinput-dev libxcb-xkb-dev libxcb-xtest0-dev
libxcb-shape0-dev libxcb-xfixes0-dev libxcb-damage0-dev libqt6svg6 fonts-dejavu-core help2man
qt6-tools-dev qt6-l10n-tools"
stamp=$(printf '%s\n' $packages | sort | sha256sum | cut -c1-16)

if [ -f "$root/.zelvaro-root" ] && [ "$(cat "$root/.zelvaro-root")" = "$stamp" ]; then
    echo "$root"
    exit 0
fi

# A root made from an older list gets the packages added with its own apt-get, in seconds and
# without disturbing a test running in it; it is made anew only where that fails.
if [ -f "$root/.zelvaro-root" ] && [ "$(id -u)" = 0 ] &&
    unshare --mount --propagation private /bin/sh -eu -c '
root=$1
shift
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    /bin/sh -eu -c "apt-get update -qq && apt-get install -y -qq --no-install-recommends \$*
        >/dev/null && apt-get clean && rm -rf /var/lib/apt/lists/*" sh "$@"
' kde-root "$root" $packages >&2; then
    printf '%s\n' "$stamp" > "$root/.zelvaro-root"
    echo "kde-root: packages added to $root" >&2
    echo "$root"
    exit 0
fi

command -v mmdebstrap >/dev/null || {
    echo "kde-root: mmdebstrap is missing (apt-get install mmdebstrap)" >&2
    exit 1
}

start=$(date +%s)
mkdir -p "$(dirname "$root")"
rm -rf "$root.new"
mmdebstrap --variant=apt --include="$(printf '%s\n' $packages | paste -sd, -)" \
    trixie "$root.new" >&2
# KWin's permission checks look up applications through the XDG menu; a bare root has none.
mkdir -p "$root.new/etc/xdg/menus"
cat > "$root.new/etc/xdg/menus/applications.menu" <<'MENU'
<!DOCTYPE Menu PUBLIC "-//freedesktop//DTD Menu 1.0//EN"
 "http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd">
<Menu><Name>Applications</Name><DefaultAppDirs/><Include><All/></Include></Menu>
MENU
printf '%s\n' "$stamp" > "$root.new/.zelvaro-root"
rm -rf "$root"
mv "$root.new" "$root"
echo "kde-root: made in $(($(date +%s) - start)) s, $(du -sh "$root" | cut -f1)" >&2
echo "$root"
