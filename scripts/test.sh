#!/usr/bin/env bash
# Builds and runs every test through the workflow presets: the optimised
# build with its tests and the project checks (what installs, the core
# cross-built for the platforms of cmake/platforms.txt marked "test" (arm64,
# armhf, i386 with and without SSE2, s390x) and run under qemu-user, the
# Windows build and packages under Wine, the browser's site under node and
# in headless Chromium, the configure checks, format and lint), then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer. End-to-end tests start
# their own virtual X servers. One kind of test alone: ctest --preset release -L LABEL
# (docs/development.md names the labels).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
for workflow in release sanitize; do
  echo "== $workflow"
  cmake --workflow --preset "$workflow"
done
