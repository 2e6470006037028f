#!/usr/bin/env bash
# scripts/check-reproducible.sh: builds the .deb of the last commit twice, from two clones in
# different folders and with different build folders, and compares the two packages byte
# for byte. Only what the package needs is built (no tests, no benchmarks). Exits 1 when
# they differ, naming the files inside that do.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/zelvaro-reproducible.XXXXXX")"
# ZELVARO_KEEP_REPRODUCIBLE=1 keeps both builds for a look.
[ -n "${ZELVARO_KEEP_REPRODUCIBLE:-}" ] || trap 'rm -rf "$work"' EXIT
# Read once: a commit made meanwhile must not give the second build other sources.
commit="$(git -C "$root" rev-parse HEAD)"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

build() {  # build SOURCE_FOLDER BUILD_FOLDER_NAME
  local source="$1" binary="$1/$2"
  git clone -q --no-hardlinks "$root" "$source"
  git -C "$source" checkout -q --detach "$commit"
  cmake -S "$source" -B "$binary" -DCMAKE_BUILD_TYPE=Release -DZELVARO_BENCHMARKS=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${launcher[@]}" >"$work/$2.log"
  cmake --build "$binary" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target zelvaro \
    --target zelvaro_install_data --target zelvaro_gnome_extension >>"$work/$2.log"
  (cd "$binary" && cpack -G DEB -B "$binary/package") >>"$work/$2.log"
  find "$binary/package" -maxdepth 1 -name 'zelvaro_*.deb'
}

first="$(build "$work/one" build)"
second="$(build "$work/two/deeper" other-build)"
if cmp -s "$first" "$second"; then
  echo "$(basename "$first"): the two builds are identical"
  exit 0
fi
echo "FAIL: $(basename "$first") differs between the two builds"
for deb in "$first" "$second"; do
  mkdir -p "$deb.x" && dpkg-deb -R "$deb" "$deb.x"
done
diff -r "$first.x" "$second.x" || true
dpkg-deb --info "$first" >"$work/info1"; dpkg-deb --info "$second" >"$work/info2"
diff "$work/info1" "$work/info2" || true
exit 1
