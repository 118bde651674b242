#!/usr/bin/env bash
# Builds and runs every test, each a ctest test of its own: the optimised
# build (the release preset) with its tests and the project checks (what
# installs and packages, the core cross-built for the platforms of
# cmake/platforms.txt marked "test" (arm64, armhf, i386 with and without
# SSE2, s390x) and run under qemu-user, the Windows build and packages under
# Wine, the browser's site under node and in headless Chromium, the
# configure checks, format and lint), then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer. End-to-end tests start
# their own virtual X servers.
#   scripts/test.sh
#   MORVANE_ROOT_CHECKS=ON scripts/test.sh      (as root; what CI runs)
# adds the runs in Debian roots the tests make: this test command in a
# fresh Debian 13 root, and the arm64 package in a Debian 12 root under
# qemu. One kind of test alone: ctest --preset release -L LABEL
# (docs/development.md names the labels).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
roots=${MORVANE_ROOT_CHECKS:-OFF}
for preset in release sanitize; do
  echo "== $preset"
  if [[ $preset == release ]]; then
    cmake --preset "$preset" -DMORVANE_ROOT_CHECKS="$roots"
  else
    cmake --preset "$preset"
  fi
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
