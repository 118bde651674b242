#!/usr/bin/env bash
# Installs the Debian packages a task needs, and only those missing. It
# names them first; on a terminal it asks before installing (the default is
# yes), and it installs without asking when there is no terminal to answer
# on or CI is set.
#   scripts/install-deps.sh run    what building and running the simulator needs
#   scripts/install-deps.sh package  that, plus what making the Debian package needs
#   scripts/install-deps.sh windows  what building the Windows packages and testing them under Wine needs
#   scripts/install-deps.sh web    what building the browser's site and testing it in Chromium needs
#   scripts/install-deps.sh bench  what building the sub-step's benchmark and its peers needs (scripts/bench.sh)
#   scripts/install-deps.sh test   all of it, plus what the tests, tools, benchmarks and checks need
# A Debian architecture after run or package (scripts/install-deps.sh
# package arm64) asks for the cross compiler and the target's libraries
# instead, through multiarch, as its row of cmake/platforms.txt names them:
# the architecture must have been added to dpkg first, which this script
# never does (tests/roots/arm64_check.sh does it in a Debian root of its own).
# The build machine's own architecture is the native case.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

# The packages of a row of the platform table: its compilers and the
# emulator that runs its programs here.
platform_tools() {
  platform_list "$1" compiler
  platform_list "$1" emulator-packages
}
host=$(dpkg --print-architecture)

run_packages=(cmake ninja-build g++ freeglut3-dev libgl-dev libgl1-mesa-dri)
# cairo and the DejaVu font draw the pattern map; giflib writes the
# animation; jq reads the benchmark's JSON. The GoogleTest sources, with
# the compilers and emulators of every other platform the test command
# runs (run "test" in cmake/platforms.txt), build and run the core's tests
# for them (tests/cross/cross_check.sh). mmdebstrap makes the Debian roots that
# the tests run in for other releases and architectures
# (tests/roots/debian_root.sh).
test_packages=(pkg-config libgtest-dev libgmock-dev libbenchmark-dev jq xvfb libx11-dev libxtst-dev
  libpng-dev libcairo2-dev fonts-dejavu-core libgif-dev clang-format clang-tidy googletest mmdebstrap)
for name in $(platform_names run test); do
  [[ $(platform "$name" debian) == "$host" ]] || mapfile -t -O "${#test_packages[@]}" test_packages < <(platform_tools "$name")
done
# A light window manager, and wmctrl to drive it as users do, for the
# end-to-end tests under a real window manager; xprop (x11-utils) reads
# the window's properties as desktops do.
test_packages+=(openbox wmctrl x11-utils)
# ccache keeps the compiled objects for the next run when asked to
# (MORVANE_BUILD_CACHE, scripts/test.sh).
test_packages+=(ccache)
# dpkg-shlibdeps computes the package's dependencies and needs file; git
# clones the commit to package (and lists the sources to lint); the
# validators check what is installed and the package.
package_packages=(dpkg-dev file git)
validator_packages=(desktop-file-utils appstream lintian man-db)
# The Windows build: the mingw-w64 compiler and Wine of the Windows rows
# of cmake/platforms.txt, dpkg-dev to unpack freeglut's source package,
# icotool for the exe's icon, NSIS for the installer; Xvfb runs the exe,
# its tests and the installer under Wine; unzip reads the ZIP back,
# xmllint the exe's manifest.
windows_packages=(cmake ninja-build git dpkg-dev icoutils nsis xvfb googletest unzip libxml2-utils)
for name in $(platform_names system Windows); do
  mapfile -t -O "${#windows_packages[@]}" windows_packages < <(platform_tools "$name")
done

# The browser build: the compiler and the emulator of the Emscripten rows
# of cmake/platforms.txt (Debian's emscripten, and node, which runs its
# optimiser and the tests), the GoogleTest sources, Chromium for the
# browser tests, with a font for the overlay's text, and npm to install
# their packages; zip packs the site; clang-tidy checks the sources only the
# browser's build compiles.
# npm comes with some builds of nodejs (NodeSource's) and conflicts with
# Debian's npm there, so it is asked for only where no npm is installed.
web_packages=(cmake ninja-build googletest chromium fonts-dejavu-core zip clang-tidy)
for name in $(platform_names system Emscripten); do
  mapfile -t -O "${#web_packages[@]}" web_packages < <(platform_tools "$name")
done
if ! command -v npm >/dev/null; then
  web_packages+=(npm)
fi
# The benchmark: Google Benchmark, its peers on Highway and by Clang, git
# for the other revision's worktree and jq for the table.
bench_packages=(libbenchmark-dev libhwy-dev clang git jq)

arch=${2:-}
if [[ -n $arch && $arch == "$host" ]]; then
  arch=
fi
if [[ -n $arch ]]; then
  # The rows the program is cross-built for: those with the target's
  # libraries.
  cross=()
  for name in $(platform_names system Linux); do
    debian=$(platform "$name" debian)
    [[ -n $debian && $debian != "$host" && -n $(platform "$name" libraries) ]] && cross+=("$debian")
  done
  if [[ " ${cross[*]} " != *" $arch "* ]]; then
    echo "error: no cross build for the architecture '$arch'; known: ${cross[*]}" >&2
    exit 2
  fi
  platform=$(platform_of_debian "$arch")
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
  run_packages=(cmake ninja-build)
  mapfile -t -O 2 run_packages < <(platform_list "$platform" compiler)
  for library in $(platform_list "$platform" libraries); do
    run_packages+=("$library:$arch")
  done
fi

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  package) wanted=("${run_packages[@]}" "${package_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  bench) wanted=("${run_packages[@]}" "${bench_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}" "${package_packages[@]}" "${validator_packages[@]}"
    "${windows_packages[@]}" "${web_packages[@]}" "${bench_packages[@]}") ;;
  *)
    echo "usage: $0 run|package|windows|web|bench|test [ARCHITECTURE]" >&2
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
