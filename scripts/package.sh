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
# builds the Windows installer and ZIP instead (scripts/package-windows.sh),
#   scripts/package.sh web [OUTPUT-DIRECTORY]
# the ZIP of the browser's static site (scripts/package-web.sh).
set -euo pipefail
# shellcheck source=scripts/lib/platforms.sh
source "$(dirname "$0")/lib/platforms.sh"
arch=
platform=
if [[ ${1:-} == windows ]]; then
  shift
  exec "$(dirname "$0")/package-windows.sh" "$@"
elif [[ ${1:-} == web ]]; then
  shift
  exec "$(dirname "$0")/package-web.sh" "$@"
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
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh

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
