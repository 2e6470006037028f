#!/bin/sh
# The part of run-in-root.sh that runs inside the Debian 13 root: builds the backend and its
# KWin tests there, and Zelvaro itself, installed under a prefix of this tree's own (the builds
# are kept between runs), and runs the tests on a private session bus.
set -eu

# One build per source tree: checkouts tested side by side each keep their own.
build=${ZELVARO_KDE_BUILD:-/var/cache/zelvaro-build}
name=$(basename "$build")
mkdir -p /tmp/home "$build"
mkdir -m 0700 /tmp/runtime
cmake -S /zelvaro/src/tests/support/kde/root -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j"$ZELVARO_KDE_JOBS" >"$build.build.log" 2>&1 ||
    { cat "$build.build.log"; exit 1; }

# Zelvaro as a package installs it, for the program tests: its KWin script and its desktop
# file, which grants it the key state, where KWin and Zelvaro look (XDG_DATA_DIRS).
program=$build-program
export ZELVARO_KDE_PROGRAM=/opt/$name/bin/zelvaro
cmake -S /zelvaro/src -B "$program" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVARO_BENCHMARKS=OFF \
    -DCMAKE_INSTALL_PREFIX="/opt/$name" >"$program.configure.log" 2>&1 ||
    { cat "$program.configure.log"; exit 1; }
cmake --build "$program" -j"$ZELVARO_KDE_JOBS" --target zelvaro zelvaro_install_data \
    zelvaro_gnome_extension >"$program.build.log" 2>&1 || { cat "$program.build.log"; exit 1; }
cmake --install "$program" >"$program.install.log" 2>&1 || { cat "$program.install.log"; exit 1; }
export XDG_DATA_DIRS="/opt/$name/share:/usr/local/share:/usr/share"

# KWin grants its privileged protocols only to clients whose installed desktop file names them
# (its permission checks stay on): the tests read the key state and drive input through them.
mkdir -p /usr/share/applications
cat > /usr/share/applications/dev.zelvaro.KwinBackendTests-$name.desktop <<ENTRY
[Desktop Entry]
Type=Application
Name=Zelvaro KWin tests
NoDisplay=true
Exec=$build/kwin_backend_tests
X-KDE-Wayland-Interfaces=org_kde_kwin_keystate,org_kde_kwin_fake_input
ENTRY
cat > /usr/share/applications/dev.zelvaro.KwinOverlayTests-$name.desktop <<ENTRY
[Desktop Entry]
Type=Application
Name=Zelvaro KWin overlay tests
NoDisplay=true
Exec=$build/kwin_overlay_tests
X-KDE-Wayland-Interfaces=org_kde_kwin_keystate,org_kde_kwin_fake_input
ENTRY

cd /tmp
status=0
GTK_A11Y=none dbus-run-session -- "$build/kwin_backend_tests" "$@" || status=$?
# Built only where LayerShellQt for Qt 6 is found; it starts its own KWin, which runs it.
if [ -x "$build/kwin_overlay_tests" ]; then
    GTK_A11Y=none dbus-run-session -- "$build/kwin_overlay_tests" "$@" || status=$?
fi
exit $status
