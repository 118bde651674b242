#!/usr/bin/env bash
# Builds the Debian package of the last commit from a fresh clone, with
# CPack's DEB generator, and prints the path of the .deb as its last line:
#   scripts/package.sh [TARGET] [OUTPUT-DIRECTORY]     (default build/package)
# TARGET is none for this machine's own architecture, or the Debian
# architecture of a row of cmake/platforms.txt with libraries, such as arm64
# for 64-bit ARM (Raspberry Pi OS, Debian arm64), cross-built with
# cmake/toolchains/Linux.cmake against that architecture's libraries
# installed through multiarch (in a Debian root with the architecture
# added, as tests/roots/arm64_check.sh makes one).
# The program is compiled optimised, with the hardening flags Debian builds
# its own packages with for the target (dpkg-buildflags), and stripped;
# dpkg-shlibdeps computes the dependencies from the target's libraries.
# Install it with
#   sudo apt-get install ./build/package/morvane_*.deb
#   scripts/package.sh windows [OUTPUT-DIRECTORY]
# builds the Windows installer and ZIP instead (package_windows below),
#   scripts/package.sh web [OUTPUT-DIRECTORY]
# the ZIP of the browser's static site (package_web below).
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

# package_windows: builds the Windows packages of the last commit from a fresh clone: a
# 64-bit NSIS installer and a ZIP, cross-built with mingw-w64 against
# freeglut from Debian's source package. Prints the installer's path and
# the ZIP's as its last two lines:
#   scripts/package.sh windows [OUTPUT-DIRECTORY]     (default build/package)
# Both carry the last commit's time (SOURCE_DATE_EPOCH) in place of the
# build's, so the same commit packs to the same bytes.
package_windows() {
  # A directory given is taken from where the script is called.
  output=${1:+$(realpath -m "$1")}
  cd "$(dirname "$0")/.."
  output=${output:-$PWD/build/package}

  scripts/install-deps.sh windows
  freeglut=$(freeglut_windows | tail -n 1)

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
}

# package_web: builds the browser's site of the last commit from a fresh clone with
# Debian's emscripten and packs it into a ZIP: index.html, its script and
# style, the two programs (.js and .wasm, with and without SIMD128), the
# icon and the licence, to serve from any static web server. Prints the
# ZIP's path as its last line:
#   scripts/package.sh web [OUTPUT-DIRECTORY]     (default build/package)
# The entries carry the last commit's time and fixed permissions, in name
# order, so the same commit packs to the same bytes with the same
# emscripten.
package_web() {
  # A directory given is taken from where the script is called.
  output=${1:+$(realpath -m "$1")}
  cd "$(dirname "$0")/.."
  output=${output:-$PWD/build/package}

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
}

arch=
platform=
if [[ ${1:-} == windows ]]; then
  shift
  package_windows "$@"
  exit
elif [[ ${1:-} == web ]]; then
  shift
  package_web "$@"
  exit
elif [[ -n ${1:-} && -n $(platform_names system Linux debian "$1") ]]; then
  arch=$1 platform=$(platform_of_debian "$1")
  shift
fi
# Packaging for an architecture on a machine of that architecture is the
# native build.
if [[ -n $arch && $arch == "$(dpkg --print-architecture)" ]]; then
  arch='' platform=''
fi
if [[ -n $platform && -z $(platform "$platform" libraries) ]]; then
  echo "error: the program is not cross-built for $arch: its row of cmake/platforms.txt lists no libraries" >&2
  exit 2
fi
# A directory given is taken from where the script is called.
output=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/.."
output=${output:-$PWD/build/package}

scripts/install-deps.sh package ${arch:+"$arch"}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clone_last_commit package "$work/source"

echo "== package: configuring the program alone, optimised${arch:+, for $arch}"
cd "$work/source"
# Debian's hardening flags: stack protector, fortified functions, a
# read-only relocation table bound at load. None changes the model's
# floating-point arithmetic; the build's -O3 and -ffp-contract=off follow
# them on the command line.
# For another architecture, DEB_HOST_ARCH gives its flags here, and makes
# dpkg-shlibdeps (which CPack runs) read the dependencies of its libraries.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
if [[ -n $arch ]]; then
  export DEB_HOST_ARCH=$arch
fi
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
quietly cmake --preset program \
  ${platform:+--toolchain "$PWD/cmake/toolchains/Linux.cmake" -DMORVANE_PLATFORM="$platform"}

echo "== package: building"
# Everything the program configuration holds: the program, and the
# compressed manual page and changelog that install beside it.
cmake --build build/program

echo "== package: making the .deb"
(cd build/program && quietly cpack -G DEB)
debs=(build/program/morvane_*.deb)
mkdir -p "$output"
cp "${debs[@]}" "$output/"
echo "$output/$(basename "${debs[0]}")"
