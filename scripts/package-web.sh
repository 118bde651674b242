#!/usr/bin/env bash
# Builds the browser's site of the last commit from a fresh clone with
# Debian's emscripten and packs it into a ZIP: index.html, its script and
# style, the two programs (.js and .wasm, with and without SIMD128), the
# icon and the licence, to serve from any static web server. Prints the
# ZIP's path as its last line:
#   scripts/package.sh web [OUTPUT-DIRECTORY]     (default build/package)
# The entries carry the last commit's time and fixed permissions, in name
# order, so the same commit packs to the same bytes with the same
# emscripten.
set -euo pipefail
# A directory given is taken from where the script is called.
output=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/.."
output=${output:-$PWD/build/package}
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh

scripts/install-deps.sh web

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clone_last_commit "web package" "$work/source"
epoch=$(git log -1 --format=%ct)

echo "== web package: configuring the site alone, optimised, for wasm32"
cd "$work/source"
quietly cmake -S web -B build/web -G Ninja --toolchain "$PWD/cmake/toolchains/Emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_TESTS=OFF
echo "== web package: building"
quietly cmake --build build/web -j 4
name=morvane-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)-web
echo "== web package: making $name.zip"
mkdir "$work/$name"
cp build/web/site/* "$work/$name/"
chmod 0644 "$work/$name/"*
touch -d "@$epoch" "$work/$name" "$work/$name/"*
# Without the extra fields (-X) that hold access times and owners; the
# times zip writes are local ones, so in UTC.
(cd "$work" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D "$name.zip" -@)
mkdir -p "$output"
cp "$work/$name.zip" "$output/"
echo "$output/$name.zip"
