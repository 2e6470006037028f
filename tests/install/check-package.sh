#!/usr/bin/env bash
# check-package.sh BUILD_DIR APP_ID VERSION SANITIZED KDE: builds the .deb with cpack into a
# temporary folder, checks its contents (the KWin script too where KDE is ON) and
# dependencies, and runs lintian on it. Exits 77 (skipped) in a sanitizer build, whose
# package would be meaningless.
set -uo pipefail
build="$1" id="$2" version="$3" sanitized="$4" kde="$5"
case "$sanitized" in
  ON|on|TRUE|true|1|YES|yes)
    echo "skipped: no package is made from a sanitizer build"
    exit 77 ;;
esac
work="$(mktemp -d "${TMPDIR:-/tmp}/zelvaro-package.XXXXXX")"
# Installing rewrites the build's install_manifest.txt, which the user's own install left
# for uninstalling: put it back at the end.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp -p "$manifest" "$work/install_manifest.txt"
restore_manifest() {
  if [ -f "$work/install_manifest.txt" ]; then cp -p "$work/install_manifest.txt" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restore_manifest; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! (cd "$build" && cpack -G DEB -B "$work") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1
fi
deb="$(find "$work" -maxdepth 1 -name "zelvaro_${version}_*.deb")"
if [ -z "$deb" ]; then
  cat "$work/cpack.log"; echo "FAIL: no zelvaro_${version}_*.deb"; exit 1
fi

contents="$(dpkg-deb --contents "$deb" | awk '{print $NF}')"
for file in usr/bin/zelvaro "usr/share/applications/$id.desktop" \
    "usr/share/metainfo/$id.metainfo.xml" "usr/share/dbus-1/services/$id.service" \
    "usr/share/icons/hicolor/scalable/apps/$id.svg" \
    "usr/share/icons/hicolor/symbolic/apps/$id-symbolic.svg" \
    "usr/share/icons/hicolor/48x48/apps/$id.png" usr/share/man/man1/zelvaro.1.gz \
    usr/share/doc/zelvaro/copyright usr/share/doc/zelvaro/changelog.gz; do
  grep -qx "\./$file" <<<"$contents" || fail "the package lacks /$file"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/dbus-1/services/$id.service" |
  grep -qx "Exec=/usr/bin/zelvaro" || fail "the package's D-Bus service must start /usr/bin/zelvaro"
if [ "$kde" = ON ]; then
  for file in usr/share/kwin/scripts/zelvaro/metadata.json \
      usr/share/kwin/scripts/zelvaro/contents/code/main.js; do
    grep -qx "\./$file" <<<"$contents" || fail "the package lacks /$file"
  done
fi
# The installed path, which KWin matches against the program asking for the key state.
dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/applications/$id.desktop" |
  grep -qx "Exec=/usr/bin/zelvaro" || fail "the package's desktop entry does not start /usr/bin/zelvaro"
depends="$(dpkg-deb --field "$deb" Depends)"
echo "Depends: $depends"
for dep in libqt6svg6 libqt6widgets6 libxcb1; do
  grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep"
done
[ "$(dpkg-deb --field "$deb" Package)" = zelvaro ] || fail "the package is not named zelvaro"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package version is not $version"

lintian --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
status=$?
cat "$work/lintian.log"
if grep -q "^E:" "$work/lintian.log" || [ "$status" -ne 0 ]; then
  fail "lintian reports errors (exit $status)"
fi
# Debian's hardening flags reached the program: fortify, PIE, RELRO, bind-now.
if grep -q "hardening-" "$work/lintian.log"; then
  fail "lintian finds hardening missing: $(grep "hardening-" "$work/lintian.log" | tr '\n' ' ')"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): all checks passed"
