#!/usr/bin/env bash
# check-install.sh BUILD_DIR APP_ID VERSION KDE: installs the build into a temporary prefix and
# checks what landed there: exactly the expected files (the KWin script too where KDE is ON),
# a valid desktop entry and AppStream file, a man page that renders cleanly, and a program
# that answers --version and --help without a display.
set -uo pipefail
build="$1" id="$2" version="$3" kde="$4"
work="$(mktemp -d "${TMPDIR:-/tmp}/zelvaro-install.XXXXXX")"
# Installing rewrites the build's install_manifest.txt, which the user's own install left
# for uninstalling: put it back at the end.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp -p "$manifest" "$work/install_manifest.txt"
restore_manifest() {
  if [ -f "$work/install_manifest.txt" ]; then cp -p "$work/install_manifest.txt" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restore_manifest; rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# Everything installed, and nothing else (no test program, no zelvaro_editing).
expected="$(sort <<EOF_LIST
bin/zelvaro
share/applications/$id.desktop
share/dbus-1/services/$id.service
share/doc/zelvaro/changelog.gz
share/doc/zelvaro/copyright
share/gnome-shell/extensions/zelvaro@zelvaro.dev/extension.js
share/gnome-shell/extensions/zelvaro@zelvaro.dev/indicator.js
share/gnome-shell/extensions/zelvaro@zelvaro.dev/interface.js
share/gnome-shell/extensions/zelvaro@zelvaro.dev/logic.js
share/gnome-shell/extensions/zelvaro@zelvaro.dev/metadata.json
share/gnome-shell/extensions/zelvaro@zelvaro.dev/overlay.js
share/gnome-shell/extensions/zelvaro@zelvaro.dev/service.js
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/icons/hicolor/symbolic/apps/$id-symbolic.svg
share/man/man1/zelvaro.1.gz
share/metainfo/$id.metainfo.xml
$(if [ "$kde" = ON ]; then
    printf '%s\n' share/kwin/scripts/zelvaro/metadata.json \
      share/kwin/scripts/zelvaro/contents/code/main.js
  fi)
EOF_LIST
)"
actual="$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"
if [ "$actual" != "$expected" ]; then
  fail "installed files differ from the expected list:"
  diff <(echo "$expected") <(echo "$actual")
fi
if [ -n "$(find "$prefix" -type d ! -perm 755)" ] || [ -n "$(find "$prefix/share" -type f ! -perm 644)" ]; then
  fail "permissions: folders must be 755 and data files 644"
  find "$prefix" -printf '%m %p\n'
fi

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
# KWin grants the key state protocol to the program whose full path Exec names.
grep -qx "Exec=$prefix/bin/zelvaro" "$desktop" ||
  fail "the desktop entry must start the installed program by its full path"
grep -qx "X-KDE-Wayland-Interfaces=org_kde_kwin_keystate" "$desktop" ||
  fail "the desktop entry must ask KWin for the key state protocol"
if [ "$kde" = ON ]; then
  # What KWin reads to load the package: its id, its kind and the main file (listed above).
  python3 -c 'import json, sys; m = json.load(open(sys.argv[1]))
assert m["KPlugin"]["Id"] == "zelvaro", m
assert m["KPackageStructure"] == "KWin/Script", m
assert m["X-Plasma-API"] == "javascript", m
assert m["X-Plasma-MainScript"] == "code/main.js", m' \
    "$prefix/share/kwin/scripts/zelvaro/metadata.json" ||
    fail "the KWin script's metadata.json does not describe a KWin script named zelvaro"
fi
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry must name the installed icon $id"
grep -qx "DBusActivatable=true" "$desktop" || fail "the desktop entry must be D-Bus activatable"
service="$prefix/share/dbus-1/services/$id.service"
grep -qx "Name=$id" "$service" || fail "the D-Bus service file must name $id"
grep -qx "Exec=$prefix/bin/zelvaro" "$service" ||
  fail "the D-Bus service file must start the installed program: $(grep '^Exec=' "$service")"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate --no-net $metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the AppStream data must launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream data lacks release $version"
grep -q "<screenshot" "$metainfo" || fail "the AppStream data has no screenshots"
head -n1 "$prefix/share/doc/zelvaro/copyright" |
  grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not machine-readable"
zcat "$prefix/share/doc/zelvaro/changelog.gz" | head -n1 | grep -q "^zelvaro ($version) " ||
  fail "the changelog does not start with version $version"
file "$prefix/share/icons/hicolor/48x48/apps/$id.png" | grep -q "PNG image data, 48 x 48" ||
  fail "48x48/apps/$id.png is not a 48 x 48 PNG"
for icon in "scalable/apps/$id.svg" "symbolic/apps/$id-symbolic.svg"; do
  xmllint --noout "$prefix/share/icons/hicolor/$icon" 2>/dev/null ||
    fail "$icon is not well-formed XML"
done

# The installed program answers without a display.
if out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/zelvaro" --version 2>&1)"; then
  [[ "$(head -n1 <<<"$out")" == "Zelvaro $version "* ]] || fail "--version said: $out"
else
  fail "--version failed: $out"
fi
if out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/zelvaro" --help 2>&1)"; then
  [ "$(head -n1 <<<"$out")" = "Usage: zelvaro [options]" ] || fail "--help said: $out"
else
  fail "--help failed: $out"
fi

# The man page renders without a warning and carries the options of --help.
page="$(zcat "$prefix/share/man/man1/zelvaro.1.gz" | groff -man -Tutf8 -P-cbou -ww 2>"$work/groff.err")"
if [ -s "$work/groff.err" ]; then
  fail "groff warned:"; cat "$work/groff.err"
fi
grep -q "zelvaro - snap windows into sections of the screen" <<<"$page" || fail "man page NAME line"
for option in --help --version --list-layouts --layout --snap --panel --quit; do
  grep -q -- "$option" <<<"$page" || fail "man page lacks $option"
done
for section in FILES ENVIRONMENT "EXIT STATUS" "D-BUS INTERFACE" "SEE ALSO"; do
  grep -qx "$section" <<<"$page" || fail "man page lacks the section $section"
done
# Dated by the source, never by the build: SOURCE_DATE_EPOCH when set.
source="$(cd "$(dirname "$0")/../.." && pwd)"
SOURCE_DATE_EPOCH=946684800 cmake -DHELP2MAN="$(command -v help2man)" -DGZIP="$(command -v gzip)" \
  -DGIT="$(command -v git)" -DSOURCE_DIR="$source" -DVERSION="$version" \
  -DPROGRAM="$prefix/bin/zelvaro" -DINCLUDE="$source/data/zelvaro.h2m" \
  -DOUTPUT="$work/dated.1" -P "$source/cmake/WriteManPage.cmake" >"$work/dated.log" 2>&1 ||
  { cat "$work/dated.log"; fail "the man page could not be written"; }
zcat "$work/dated.1.gz" 2>/dev/null | grep -q '^\.TH ZELVARO "1" "January 2000"' ||
  fail "SOURCE_DATE_EPOCH does not date the man page: $(zcat "$work/dated.1.gz" | grep '^\.TH')"

[ "$failures" -eq 0 ] || exit 1
echo "install into $prefix: all checks passed"
