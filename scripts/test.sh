#!/usr/bin/env bash
# Builds and runs every test: the optimised build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then what installs, the
# core's tests cross-built for aarch64 under qemu-user, the configure checks
# and the format and lint checks. End-to-end tests start their own virtual X servers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

jobs=$(nproc)
for preset in release sanitize; do
  echo "== $preset: build"
  cmake --preset "$preset" -DMORVANE_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done

scripts/test-install.sh

# The core and its tests built for 64-bit ARM and run under qemu-user.
scripts/cross-test.sh

echo "== configure without the developer packages"
scripts/check-configure.sh

echo "== format and lint"
scripts/lint.sh
