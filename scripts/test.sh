#!/usr/bin/env bash
# Builds and runs every test: the optimised build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then what installs, the
# core's tests cross-built for aarch64, armhf, i386 and s390x under
# qemu-user, the configure checks and the format and lint checks.
# End-to-end tests start their own virtual X servers.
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

# The core and its tests built for other architectures and run under
# qemu-user: 64-bit and 32-bit ARM, 32-bit x86 (with and without SSE2) and
# a big-endian one. scripts/cross-test.sh ppc64el riscv64 runs the others.
scripts/cross-test.sh aarch64 armhf i386 s390x

echo "== configure without the developer packages"
scripts/check-configure.sh

echo "== format and lint"
scripts/lint.sh
