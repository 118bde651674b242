#!/usr/bin/env bash
# Builds the browser's site with Debian's emscripten (web/, with
# cmake/toolchains/Emscripten.cmake) and runs its tests: the core's tests
# under node against the scalar and the SIMD128 build of the core, and the
# page in headless Chromium, served on 127.0.0.1 and held to the model.
# Prints the page's tick rates. Needs what scripts/install-deps.sh web
# installs, and the npm registry for the browser tests' packages.
#   tests/web/web_check.sh [CTEST-ARGUMENTS...]   e.g. -R web_browser
# JOBS sets the build's and the tests' parallelism (the default: every
# core); WEB_BUILD_DIR where the build goes (the default: build/web; the
# ctest test web_checks puts it in its own build folder).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/common.sh

scripts/install-deps.sh web
jobs=${JOBS:-$(nproc)}
build=$(realpath -m "${WEB_BUILD_DIR:-build/web}")
started=$SECONDS

echo "== web: configure ($build, emscripten $(emcc --version | sed -n '1s/.*) \([0-9.]*\).*/\1/p'))"
quietly cmake -S web -B "$build" -G Ninja --toolchain "$PWD/cmake/toolchains/Emscripten.cmake" \
  -DMORVANE_WARNINGS_AS_ERRORS=ON
echo "== web: build"
quietly cmake --build "$build" -j "$jobs"
echo "== web: test under node and in headless Chromium"
log=$(mktemp)
status=0
ctest --test-dir "$build" --output-on-failure -V -j "$jobs" "$@" >"$log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
  # The failures' output, and the summary.
  sed -n '/\*\*\*Failed\|FAILED\|Failure/,+12p' "$log" >&2
  tail -n 20 "$log" >&2
  rm -f "$log"
  exit "$status"
fi
grep -o 'tick rate in headless Chromium.*' "$log" || true
grep -E 'tests passed|Total Test time' "$log"
rm -f "$log"
echo "== web: took $((SECONDS - started)) s"
