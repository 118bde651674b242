#!/usr/bin/env bash
# Builds the Windows packages of the last commit from a fresh clone: a
# 64-bit NSIS installer and a ZIP, cross-built with mingw-w64 against
# freeglut from Debian's source package. Prints the installer's path and
# the ZIP's as its last two lines:
#   scripts/package.sh windows [OUTPUT-DIRECTORY]     (default build/package)
# Both carry the last commit's time (SOURCE_DATE_EPOCH) in place of the
# build's, so the same commit packs to the same bytes.
set -euo pipefail
# A directory given is taken from where the script is called.
output=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/.."
output=${output:-$PWD/build/package}
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh
# shellcheck source=scripts/lib/platforms.sh
source scripts/lib/platforms.sh

scripts/install-deps.sh windows
freeglut=$(scripts/freeglut-windows.sh | tail -n 1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clone_last_commit "windows package" "$work/source"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH

echo "== windows package: configuring the program alone, optimised, for $(platform windows triplet)"
cd "$work/source"
quietly cmake -S . -B build/windows -G Ninja --toolchain "$PWD/cmake/toolchains/Windows.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$freeglut" \
  -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_TOOLS=OFF -DMORVANE_BUILD_BENCH=OFF
echo "== windows package: building"
cmake --build build/windows -j 4
echo "== windows package: making the installer and the ZIP"
(cd build/windows && quietly cpack -G "NSIS;ZIP")
mkdir -p "$output"
name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' build/windows/CPackConfig.cmake)
cp "build/windows/$name.exe" "build/windows/$name.zip" "$output/"
echo "$output/$name.exe"
echo "$output/$name.zip"
