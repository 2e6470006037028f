#!/bin/sh
# The part of run-in-root.sh that runs inside the Debian 13 root: builds the backend and its
# KWin tests there (the build is kept between runs) and runs them on a private session bus.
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
