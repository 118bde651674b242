#!/usr/bin/env bash
# Checks how the build configures for someone who installed less than the
# developers have: a plain configure is optimised, the simulator builds
# with only the packages running it needs, a part asked for by name fails
# loudly when its package is missing, and each part can be left out alone.
# A missing package is simulated with CMAKE_DISABLE_FIND_PACKAGE_<name>.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/support/checks.sh
source tests/support/checks.sh
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh

# Only the packages the program needs (freeglut brings Xlib along): no
# GoogleTest, Google Benchmark, libpng or giflib, and a pkg-config that is
# not there, so no cairo either. (Disabling the PkgConfig module itself
# would break CMake's own FindX11, which calls pkg_check_modules.)
only_run=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON
  -DPKG_CONFIG_EXECUTABLE=/nonexistent/pkg-config)

echo "configure: plain, no build type"
cmake -S . -B "$work/plain" -G Ninja >"$work/plain.log" 2>&1
check "a plain configure says it builds Release" "$(contains "$work/plain.log" "No build type given: building Release")"
check "a plain configure caches CMAKE_BUILD_TYPE=Release" \
  "$(contains "$work/plain/CMakeCache.txt" "CMAKE_BUILD_TYPE:STRING=Release")"

echo "configure and build: only the run packages"
if cmake -S . -B "$work/run" -G Ninja "${only_run[@]}" >"$work/run.log" 2>&1 &&
  cmake --build "$work/run" --target morvane >"$work/run-build.log" 2>&1 && [[ -x $work/run/app/morvane ]]; then
  check "morvane builds with only the run packages" yes
else
  check "morvane builds with only the run packages" no
  cat "$work/run.log" "$work/run-build.log" >&2 || true
fi
check "the missing test package is named" "$(contains "$work/run.log" "Not building the tests: install the Debian packages libgtest-dev")"
check "the missing benchmark package is named" "$(contains "$work/run.log" "Not building the benchmarks: install the Debian package libbenchmark-dev")"
check "the missing tool packages are named" "$(grep -q "Not building the tools: install the Debian packages.*libpng-dev" "$work/run.log" && echo yes || echo no)"

echo "configure: parts asked for by name with their package missing"
for part in TESTS:GTest:libgtest-dev BENCH:benchmark:libbenchmark-dev TOOLS:PNG:libpng-dev; do
  IFS=: read -r option package debian <<<"$part"
  if cmake -S . -B "$work/ask-$option" -G Ninja "-DMORVANE_BUILD_$option=ON" \
    "-DCMAKE_DISABLE_FIND_PACKAGE_$package=ON" >"$work/ask-$option.log" 2>&1; then
    check "MORVANE_BUILD_$option=ON without $debian stops the configure" no
  else
    check "MORVANE_BUILD_$option=ON without $debian stops the configure" \
      "$(contains "$work/ask-$option.log" "MORVANE_BUILD_$option=ON needs the Debian")"
    check "the error names $debian" "$(contains "$work/ask-$option.log" "$debian")"
  fi
done

# For each platform of cmake/platforms.txt the program is cross-built for
# (a Linux row with libraries, arm64 here), the toolchain file must find the
# target's libraries where they are installed (on such a machine, or
# through multiarch in a Debian root), and nothing where they are not, as
# on an amd64 machine with only the cross compiler: it must not take the
# build machine's own libraries for them, and the error must name the
# packages of the target architecture.
cross_configure() {
  cmake -S . -B "$work/$1" -G Ninja --toolchain "$PWD/cmake/toolchains/Linux.cmake" -DMORVANE_PLATFORM="$1" \
    -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_TOOLS=OFF -DMORVANE_BUILD_BENCH=OFF >"$work/$1.log" 2>&1
}
host=$(dpkg --print-architecture)
cross_checked=0
for platform in $(platform_names system Linux); do
  arch=$(platform "$platform" debian)
  [[ -n $arch && $arch != "$host" && -n $(platform "$platform" libraries) ]] || continue
  cross_checked=$((cross_checked + 1))
  echo "configure: cross-compiling for $arch"
  if [[ $(dpkg-query -W -f='${Status}' "freeglut3-dev:$arch" 2>/dev/null) == "install ok installed" ]]; then
    cross_configure "$platform" && configured=yes || configured=no
    [[ $configured == yes ]] || cat "$work/$platform.log" >&2
    check "the $arch configure finds the $arch libraries installed here" "$configured"
  elif cross_configure "$platform"; then
    check "the $arch configure without $arch libraries stops" no
  else
    check "the $arch configure without $arch libraries stops, naming the $arch packages" \
      "$(contains "$work/$platform.log" "freeglut3-dev:$arch libgl-dev:$arch libx11-dev:$arch")"
  fi
done
check "cmake/platforms.txt lists a platform the program is cross-built for" \
  "$([[ $cross_checked -gt 0 ]] && echo yes || echo no)"

echo "configure: each part left out alone"
for option in TESTS TOOLS BENCH; do
  if cmake -S . -B "$work/off-$option" -G Ninja "-DMORVANE_BUILD_$option=OFF" >"$work/off-$option.log" 2>&1; then
    check "MORVANE_BUILD_$option=OFF alone configures" yes
  else
    check "MORVANE_BUILD_$option=OFF alone configures" no
    cat "$work/off-$option.log" >&2
  fi
done

checks_end "configure checks"
