#!/bin/sh
# The part of run-in-root.sh that runs inside the Debian 13 root: builds Zelvaro as a package
# installs it (its KWin script, and its desktop file granting it the key state) and the
# benchmark, and runs the benchmark on a private session bus. Builds are kept between runs.
set -eu

build=${ZELVARO_KDE_BUILD:-/var/cache/zelvaro-bench}
name=$(basename "$build")
mkdir -p /tmp/home "$build"
mkdir -m 0700 /tmp/runtime

program=$build-program
cmake -S /zelvaro/src -B "$program" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVARO_BENCHMARKS=OFF \
    -DCMAKE_INSTALL_PREFIX="/opt/$name" >"$program.configure.log" 2>&1 ||
    { cat "$program.configure.log"; exit 1; }
cmake --build "$program" -j"$ZELVARO_KDE_JOBS" --target zelvaro zelvaro_install_data \
    zelvaro_gnome_extension >"$program.build.log" 2>&1 || { cat "$program.build.log"; exit 1; }
cmake --install "$program" >"$program.install.log" 2>&1 || { cat "$program.install.log"; exit 1; }
export XDG_DATA_DIRS="/opt/$name/share:/usr/local/share:/usr/share"

cmake -S /zelvaro/src/bench/kde -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j"$ZELVARO_KDE_JOBS" >"$build.build.log" 2>&1 ||
    { cat "$build.build.log"; exit 1; }

# KWin takes fake input only from a client whose installed desktop file names it.
mkdir -p /usr/share/applications
cat > /usr/share/applications/dev.zelvaro.KwinBench-$name.desktop <<ENTRY
[Desktop Entry]
Type=Application
Name=Zelvaro KWin benchmark
NoDisplay=true
Exec=$build/zelvaro_kwin_bench
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
ENTRY

cd /tmp
GTK_A11Y=none exec dbus-run-session -- "$build/zelvaro_kwin_bench" \
    --zelvaro "/opt/$name/bin/zelvaro" --probe /zelvaro/src/bench/kde/probe.js \
    --out /zelvaro/results/kde.json --markdown /zelvaro/results/kde.md "$@"
