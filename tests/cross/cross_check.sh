#!/usr/bin/env bash
# Cross-builds the simulation core and its tests (tests/cross/) for the
# platforms of cmake/platforms.txt given by name, and runs them under each
# one's emulator (qemu-user), so each architecture's kernels are checked
# against the reference and the recorded digests on this machine. The
# tests also check that the kernels built are the row's. On each qemu CPU
# model of the row's cpus (a Pentium III for i386, which has SSE but not
# SSE2) the program is run once more, where it must stop with a one-line
# message. Needs the platform's cross compiler, qemu-user and the
# GoogleTest sources: scripts/install-deps.sh test installs them for the
# platforms the test command runs (run "test" in the table); for the
# others install the packages of the row's compiler column first.
#   tests/cross/cross_check.sh [NAME...]   NAME: a Linux row of cmake/platforms.txt (arm64, the default)
# JOBS sets the build's and the tests' parallelism (the default: every core);
# CROSS_BUILD_DIR where the builds go (the default: build/cross; the ctest
# tests put them in their own build folder).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh

jobs=${JOBS:-$(nproc)}

# qemu runs SSE2 instructions even on a CPU model without SSE2, so the
# tests cannot show that the SSE2 check runs before any other code of the
# program; the program's table of initialisers can. Before the check may
# come only the C runtime's frame_dummy and libgcc's CPU detection, which
# are built for the i686 baseline.
check_sse2_check_runs_first() {
  local triplet=$1 program=$2 table symbols address name
  table=$(mktemp)
  symbols=$(mktemp)
  "$triplet-objcopy" -O binary --only-section=.init_array "$program" "$table"
  # The symbols in a file, read as often as needed: awk leaving a pipe from
  # nm at its first match would end nm with SIGPIPE whenever nm had not yet
  # written the rest, and the pipeline's status would end this script
  # without a word.
  "$triplet-nm" "$program" >"$symbols"
  # 32-bit addresses, least significant byte first, as od reads them on
  # this x86 machine.
  for address in $(od -A n -v -t x4 "$table"); do
    name=$(awk -v a="$address" '$1 == a && $2 ~ /[tT]/ { print $3; exit }' "$symbols")
    case $name in
      morvaneRequireSse2)
        rm -f "$table" "$symbols"
        return 0
        ;;
      frame_dummy | __cpu_indicator_init) ;;
      *)
        echo "error: ${name:-0x$address} runs before the SSE2 check in $program" >&2
        exit 1
        ;;
    esac
  done
  echo "error: the SSE2 check is not among the initialisers of $program" >&2
  exit 1
}

cross_test() {
  local arch=$1 triplet emulator
  if [[ -z $(platform_names name "$arch" system Linux) ]]; then
    echo "usage: $0 [NAME]...   NAME: one of $(platform_names system Linux | tr '\n' ' ')" >&2
    exit 2
  fi
  triplet=$(platform "$arch" triplet)
  emulator=$(platform "$arch" emulator)
  local tool
  for tool in "$triplet-g++" "$emulator"; do
    if ! command -v "$tool" >/dev/null; then
      echo "error: $tool is missing; install it with: apt-get install $(platform_list "$arch" compiler | tr '\n' ' ')$(platform_list "$arch" emulator-packages | tr '\n' ' ')" >&2
      exit 1
    fi
  done

  local build=${CROSS_BUILD_DIR:-build/cross}/$arch started=$SECONDS
  echo "== $arch: configure ($build)"
  quietly cmake -S tests/cross -B "$build" -G Ninja --toolchain "$PWD/cmake/toolchains/Linux.cmake" \
    -DMORVANE_PLATFORM="$arch" -DMORVANE_WARNINGS_AS_ERRORS=ON
  echo "== $arch: build"
  quietly cmake --build "$build" -j "$jobs"
  # Whether the target is x86, and of which width, as the configure found
  # it (cmake/ProjectOptions.cmake).
  local x86
  x86=$(sed -n 's/^MORVANE_X86:INTERNAL=//p' "$build/CMakeCache.txt")
  if [[ $x86 == 32 ]]; then
    # Every source of the core and the tests does its float arithmetic
    # with SSE2, not x87; only the SSE2 check itself is built without.
    if ! grep -q -- '-mfpmath=sse' "$build/build.ninja"; then
      echo "error: the i386 build does not do its float arithmetic with SSE2 (-mfpmath=sse)" >&2
      exit 1
    fi
    check_sse2_check_runs_first "$triplet" "$build/core_test"
  # No x86 flag may reach the core's sources elsewhere: the kernels for
  # other instruction sets compile to nothing there.
  elif [[ -z $x86 ]] && grep -E -- '-m(sse|avx|fma|arch|fpmath)' "$build/build.ninja" >/dev/null; then
    echo "error: an x86 compiler flag reaches the $arch build:" >&2
    grep -E -o -- '-m(sse|avx|fma|arch|fpmath)[^ ]*' "$build/build.ninja" | sort -u >&2
    exit 1
  fi
  local runner="under $emulator"
  if [[ " $(platform_list "$arch" native-on | tr '\n' ' ') " == *" $(uname -m) "* ]]; then
    runner="on this processor, through the cross toolchain's loader ($emulator for the CPU models)"
  fi
  echo "== $arch: test $runner"
  # The summary only, or everything when a test fails.
  local log status=0
  log=$(mktemp)
  ctest --test-dir "$build" --output-on-failure -j "$jobs" >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    cat "$log" >&2
    rm -f "$log"
    exit "$status"
  fi
  grep -E 'tests passed|Total Test time' "$log"
  rm -f "$log"
  echo "== $arch: took $((SECONDS - started)) s"
}

[[ $# -gt 0 ]] || set -- arm64
for arch in "$@"; do
  cross_test "$arch"
done
