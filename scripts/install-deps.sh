#!/usr/bin/env bash
# Installs the Debian packages a task needs, and only those missing. It
# names them first; on a terminal it asks before installing (the default is
# yes), and it installs without asking when there is no terminal to answer
# on or CI is set.
#   scripts/install-deps.sh run    what building and running the simulator needs
#   scripts/install-deps.sh package  that, plus what making the Debian package needs
#   scripts/install-deps.sh windows  what building the Windows packages and testing them under Wine needs
#   scripts/install-deps.sh test   all of it, plus what the tests, tools, benchmarks and checks need
# A Debian architecture after run or package (scripts/install-deps.sh
# package arm64) asks for the cross compiler and the target's libraries
# instead, through multiarch: the architecture must have been added to dpkg
# first, which this script never does (tests/roots/arm64_check.sh does it in a
# Debian root of its own). The build machine's own architecture is the
# native case.
set -euo pipefail

run_packages=(cmake ninja-build g++ freeglut3-dev libgl-dev libgl1-mesa-dri)
# cairo and the DejaVu font draw the pattern map; giflib writes the
# animation; jq reads the benchmark's JSON. The cross compilers, qemu-user
# and the GoogleTest sources build and run the core's tests for aarch64,
# armhf, i386 and s390x (scripts/cross-test.sh). mmdebstrap makes the
# Debian roots that the tests run in for other releases and architectures
# (scripts/lib/debian-root.sh).
test_packages=(pkg-config libgtest-dev libgmock-dev libbenchmark-dev jq xvfb libx11-dev libxtst-dev
  libpng-dev libcairo2-dev fonts-dejavu-core libgif-dev clang-format clang-tidy
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu g++-s390x-linux-gnu qemu-user googletest
  mmdebstrap)
# A light window manager, and wmctrl to drive it as users do, for the
# end-to-end tests under a real window manager.
test_packages+=(openbox wmctrl)
# dpkg-shlibdeps computes the package's dependencies and needs file; git
# clones the commit to package (and lists the sources to lint); the
# validators check what is installed and the package.
package_packages=(dpkg-dev file git)
validator_packages=(desktop-file-utils appstream lintian man-db)
# The Windows build: the mingw-w64 compiler (POSIX threads, see
# cmake/x86_64-w64-mingw32.cmake), dpkg-dev to unpack freeglut's source
# package, icotool for the exe's icon, NSIS for the installer; Wine and
# Xvfb run the exe, its tests and the installer; unzip reads the ZIP back.
windows_packages=(cmake ninja-build git dpkg-dev g++-mingw-w64-x86-64-posix icoutils nsis wine wine64 xvfb
  googletest unzip)

arch=${2:-}
if [[ -n $arch && $arch == "$(dpkg --print-architecture)" ]]; then
  arch=
fi
case "$arch" in
  "") ;;
  arm64) cross_compiler=g++-aarch64-linux-gnu ;;
  *)
    echo "error: no cross build for the architecture '$arch'; known: arm64" >&2
    exit 2
    ;;
esac
if [[ -n $arch ]]; then
  if [[ ${1:-} != run && ${1:-} != package ]]; then
    echo "usage: $0 run|package [ARCHITECTURE]   (the tests run on the build machine's own architecture)" >&2
    exit 2
  fi
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "error: dpkg has no $arch architecture here, so the $arch libraries cannot be installed." >&2
    echo "Build in a Debian root with it added (tests/roots/arm64_check.sh makes one), or on a $arch machine." >&2
    exit 1
  fi
  # The build machine's tools, the cross compiler, and the libraries and
  # pkg-config of the target.
  run_packages=(cmake ninja-build "$cross_compiler" freeglut3-dev:"$arch" libgl-dev:"$arch" libx11-dev:"$arch"
    pkgconf:"$arch")
fi

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  package) wanted=("${run_packages[@]}" "${package_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}" "${package_packages[@]}" "${validator_packages[@]}"
    "${windows_packages[@]}") ;;
  *)
    echo "usage: $0 run|package|windows|test [ARCHITECTURE]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Missing Debian packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "error: these packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  exit 1
fi
if [[ -t 0 && -z ${CI:-} ]]; then
  # End of input (Ctrl+D) is no answer to go on with.
  read -r -p "Install them with apt-get now? [Y/n] " answer || answer=no
  case ${answer,,} in
    "" | y | yes) ;;
    *)
      echo "Not installed. To install them yourself: ${sudo[*]}${sudo:+ }apt-get install ${missing[*]}" >&2
      exit 1
      ;;
  esac
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
