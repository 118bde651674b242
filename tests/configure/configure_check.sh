#!/usr/bin/env bash
# Checks how the build configures for someone who installed less than the
# developers have: a plain configure is optimised, the simulator builds
# with only the packages running it needs, a part asked for by name fails
# loudly when its package is missing, and each part can be left out alone.
# A missing package is simulated with CMAKE_DISABLE_FIND_PACKAGE_<name>.
# Each case is a ctest test of its own (tests/CMakeLists.txt):
#   configure_check.sh plain                  a plain configure builds Release
#   configure_check.sh run-packages           the simulator builds with the run packages alone
#   configure_check.sh asked PART             MORVANE_BUILD_PART=ON without its package stops
#   configure_check.sh cross NAME             the toolchain file and NAME's libraries
#   configure_check.sh left-out PART          MORVANE_BUILD_PART=OFF alone configures
#   (PART: TESTS, BENCH or TOOLS; NAME: a Linux row of cmake/platforms.txt
#   with libraries, of another architecture than this machine's)
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/support/checks.sh
source tests/support/checks.sh
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh

usage() {
  echo "usage: $0 plain|run-packages|asked PART|cross NAME|left-out PART   (PART: TESTS, BENCH or TOOLS)" >&2
  exit 2
}

# Only the packages the program needs (freeglut brings Xlib along): no
# GoogleTest, Google Benchmark, libpng or giflib, and a pkg-config that is
# not there, so no cairo either. (Disabling the PkgConfig module itself
# would break CMake's own FindX11, which calls pkg_check_modules.)
only_run=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON
  -DPKG_CONFIG_EXECUTABLE=/nonexistent/pkg-config)

case=${1:-}
case $case in
  plain)
    cmake -S . -B "$work/plain" -G Ninja >"$work/plain.log" 2>&1
    check "a plain configure says it builds Release" "$(contains "$work/plain.log" "No build type given: building Release")"
    check "a plain configure caches CMAKE_BUILD_TYPE=Release" \
      "$(contains "$work/plain/CMakeCache.txt" "CMAKE_BUILD_TYPE:STRING=Release")"
    ;;

  run-packages)
    if cmake -S . -B "$work/run" -G Ninja "${only_run[@]}" >"$work/run.log" 2>&1 &&
      cmake --build "$work/run" --target morvane >"$work/run-build.log" 2>&1 && [[ -x $work/run/app/morvane ]]; then
      check "morvane builds with only the run packages" yes
    else
      check "morvane builds with only the run packages" no
      cat "$work/run.log" "$work/run-build.log" >&2 || true
    fi
    check "the missing test package is named" \
      "$(contains "$work/run.log" "Not building the tests: install the Debian packages libgtest-dev")"
    check "the missing benchmark package is named" \
      "$(contains "$work/run.log" "Not building the benchmarks: install the Debian package libbenchmark-dev")"
    check "the missing tool packages are named" \
      "$(grep -q "Not building the tools: install the Debian packages.*libpng-dev" "$work/run.log" && echo yes || echo no)"
    ;;

  asked)
    # A part asked for by name with its package missing.
    declare -A part_packages=([TESTS]=GTest:libgtest-dev [BENCH]=benchmark:libbenchmark-dev [TOOLS]=PNG:libpng-dev)
    option=${2:-}
    [[ -n ${part_packages[$option]:-} ]] || usage
    IFS=: read -r package debian <<<"${part_packages[$option]}"
    if cmake -S . -B "$work/ask" -G Ninja "-DMORVANE_BUILD_$option=ON" \
      "-DCMAKE_DISABLE_FIND_PACKAGE_$package=ON" >"$work/ask.log" 2>&1; then
      check "MORVANE_BUILD_$option=ON without $debian stops the configure" no
    else
      check "MORVANE_BUILD_$option=ON without $debian stops the configure" \
        "$(contains "$work/ask.log" "MORVANE_BUILD_$option=ON needs the Debian")"
      check "the error names $debian" "$(contains "$work/ask.log" "$debian")"
    fi
    ;;

  cross)
    # The program cross-built for a platform of cmake/platforms.txt (a Linux
    # row with libraries, arm64 here): the toolchain file must find the
    # target's libraries where they are installed (on such a machine, or
    # through multiarch in a Debian root), and nothing where they are not,
    # as on an amd64 machine with only the cross compiler: it must not take
    # the build machine's own libraries for them, and the error must name
    # the packages of the target architecture.
    platform=${2:-}
    arch=$(platform "$platform" debian)
    [[ -n $arch && -n $(platform "$platform" libraries) ]] || usage
    cross_configure() {
      cmake -S . -B "$work/cross" -G Ninja --toolchain "$PWD/cmake/toolchains/Linux.cmake" -DMORVANE_PLATFORM="$platform" \
        -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_TOOLS=OFF -DMORVANE_BUILD_BENCH=OFF >"$work/cross.log" 2>&1
    }
    if [[ $(dpkg-query -W -f='${Status}' "freeglut3-dev:$arch" 2>/dev/null) == "install ok installed" ]]; then
      cross_configure && configured=yes || configured=no
      [[ $configured == yes ]] || cat "$work/cross.log" >&2
      check "the $arch configure finds the $arch libraries installed here" "$configured"
    elif cross_configure; then
      check "the $arch configure without $arch libraries stops" no
    else
      check "the $arch configure without $arch libraries stops, naming the $arch packages" \
        "$(contains "$work/cross.log" "freeglut3-dev:$arch libgl-dev:$arch libx11-dev:$arch")"
    fi
    ;;

  left-out)
    option=${2:-}
    [[ $option =~ ^(TESTS|TOOLS|BENCH)$ ]] || usage
    if cmake -S . -B "$work/off" -G Ninja "-DMORVANE_BUILD_$option=OFF" >"$work/off.log" 2>&1; then
      check "MORVANE_BUILD_$option=OFF alone configures" yes
    else
      check "MORVANE_BUILD_$option=OFF alone configures" no
      cat "$work/off.log" >&2
    fi
    ;;

  *) usage ;;
esac

checks_end "configure: $*"
