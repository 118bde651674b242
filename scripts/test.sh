#!/usr/bin/env bash
# Builds and runs every test, each a ctest test of its own: the optimised
# build (the release preset) with its tests and the project checks (what
# installs and packages, the core cross-built for the platforms of
# cmake/platforms.txt marked "test" (arm64, armhf, i386 with and without
# SSE2, s390x) and run under qemu-user, the Windows build and packages under
# Wine, the browser's site under node and in headless Chromium, the
# configure checks, format and lint), and beside them the same tests under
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

# MORVANE_BUILD_CACHE=DIR keeps for the next run, in DIR, the compiled
# objects (ccache) and the files clang-tidy passed (tests/lint/tidy_cached.py):
# CI sets it, since most of a run is compiling and checking what the last
# run compiled and checked. Each Debian release and architecture has a
# folder of its own. Paths under this clone are hashed relative to it, so
# another clone of the same commit reuses them (their debug information
# then names the folder of the clone that compiled them first). Every
# compiler the tests start through CMake runs under ccache, the cross
# compilers and emscripten included.
if [[ -n ${MORVANE_BUILD_CACHE:-} ]]; then
  MORVANE_BUILD_CACHE=$(realpath -m -- "$MORVANE_BUILD_CACHE")
  export MORVANE_BUILD_CACHE
  cache=$MORVANE_BUILD_CACHE/$(. /etc/os-release && echo "$VERSION_CODENAME")-$(dpkg --print-architecture)
  export CCACHE_DIR=$cache/ccache MORVANE_TIDY_CACHE=$cache/tidy
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-4G} MORVANE_TIDY_BASEDIR=$PWD
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  mkdir -p "$CCACHE_DIR" "$MORVANE_TIDY_CACHE"
  # clang-tidy's records not used for a month go (ccache bounds itself).
  find "$MORVANE_TIDY_CACHE" -maxdepth 1 -type f -mtime +30 -delete
  # ccache takes -march=native as written: the processor it stands for
  # (as GCC reads it) goes into what every compile is known by, so that a
  # cache kept across a change of machine gives no object built for
  # another processor.
  processor=$cache/processor
  g++ -march=native -Q --help=target >"$processor.$$" 2>&1 || grep -m 1 -E '^(model name|CPU part)' /proc/cpuinfo >>"$processor.$$" || true
  mv "$processor.$$" "$processor"
  export CCACHE_EXTRAFILES=$processor
  ccache --zero-stats >/dev/null
fi

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
roots=${MORVANE_ROOT_CHECKS:-OFF}

echo "== release: configure and build"
cmake --preset release -DMORVANE_ROOT_CHECKS="$roots"
cmake --build --preset release

# The sanitized build is built and tested beside the release tests, whose
# longest checks (the Debian 13 root, the core under qemu, the browser's
# build) leave cores idle while they wait on emulators, servers and
# downloads; its lines are marked [sanitize], and it is waited for at the end.
sanitize() {
  cmake --preset sanitize && cmake --build --preset sanitize && ctest --preset sanitize
}
sanitize_log=$(mktemp)
trap 'rm -f "$sanitize_log"' EXIT
echo "== sanitize: configure, build and test, beside the release tests"
(
  set -o pipefail
  sanitize 2>&1 | sed -u 's/^/[sanitize] /' | tee "$sanitize_log"
) &
sanitize_job=$!

echo "== release: test"
release_status=0
ctest --preset release || release_status=$?
sanitize_status=0
wait "$sanitize_job" || sanitize_status=$?

echo "== release: tests exited with $release_status; sanitize: with $sanitize_status"
if [[ -n ${MORVANE_BUILD_CACHE:-} ]]; then
  echo "== compiler cache $CCACHE_DIR: $(ccache --print-stats | awk -F'\t' '
    $1 ~ /^(direct|preprocessed)_cache_hit$/ { hits += $2 } $1 == "cache_miss" { misses = $2 }
    END { printf "%d hits, %d misses", hits, misses }')"
fi
if ((sanitize_status != 0)); then
  echo "== sanitize: what failed" >&2
  grep -E 'FAILED|\*\*\*Failed|Error|error:' "$sanitize_log" | tail -n 40 >&2 || true
fi
((release_status == 0 && sanitize_status == 0))
