#!/usr/bin/env bash
# Cross-builds the simulation core and its tests for 64-bit ARM and runs them
# under qemu-user, so the NEON kernel is checked against the reference bit
# for bit on an x86 machine. Needs g++-aarch64-linux-gnu, qemu-user and the
# GoogleTest sources (scripts/install-deps.sh test installs them).
#   scripts/cross-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/aarch64
echo "== aarch64: configure ($build)"
cmake -S tests/aarch64 -B "$build" -G Ninja --toolchain "$PWD/cmake/aarch64-linux-gnu.cmake" \
  -DMORVANE_WARNINGS_AS_ERRORS=ON >/dev/null
echo "== aarch64: build"
cmake --build "$build" -j 8
# No x86 flag may reach the core's sources: the kernels for other instruction
# sets compile to nothing here, and NEON needs no flag.
if grep -E -- '-m(sse|avx|fma|arch)' "$build/build.ninja" >/dev/null; then
  echo "error: an x86 compiler flag reaches the aarch64 build:" >&2
  grep -E -o -- '-m(sse|avx|fma|arch)[^ ]*' "$build/build.ninja" | sort -u >&2
  exit 1
fi
echo "== aarch64: test under qemu-aarch64"
ctest --test-dir "$build" --output-on-failure -j 8
