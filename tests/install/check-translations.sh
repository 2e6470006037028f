#!/usr/bin/env bash
# check-translations.sh SOURCE_DIR LUPDATE: every .ts file holds every text of the windows,
# each one translated, and AppStream lists its language.
set -euo pipefail
source_dir="$1"
lupdate="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
shopt -s nullglob
files=("$source_dir"/translations/zelvaro_*.ts)
if [ "${#files[@]}" -eq 0 ]; then
  echo "no translations in $source_dir/translations"
  exit 1
fi
cd "$source_dir"
for ts in "${files[@]}"; do
  name="$(basename "$ts")"
  language="${name#zelvaro_}"
  language="${language%.ts}"
  cp "$ts" "$work/$name"
  # The same options as the update_translations target, so an up-to-date file stays unchanged.
  "$lupdate" -no-obsolete -locations none -I src src/app/*.cpp src/tray/*.cpp \
    src/overlay/views/*.cpp -ts "$work/$name" >"$work/$name.log" 2>&1
  if ! grep -q "(0 new and" "$work/$name.log" || grep -q "Removed" "$work/$name.log"; then
    echo "$name is out of date with the sources: build the target update_translations"
    cat "$work/$name.log"
    status=1
  fi
  if grep -q 'type="unfinished"' "$work/$name"; then
    echo "$name has untranslated texts:"
    grep -B1 'type="unfinished"' "$work/$name" | grep '<source>' || true
    status=1
  fi
  if ! grep -q "<lang[^>]*>$language</lang>" data/dev.zelvaro.Zelvaro.metainfo.xml.in; then
    echo "the AppStream file does not list the language $language"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "translations complete: ${#files[@]}"
exit "$status"
