#!/usr/bin/env bash
# Times the WebAssembly kernels under node beside the native ones, each
# kernel by itself in both phases of the pattern (bench/kernel_timing.cpp),
# and prints the medians over several processes of each kind, taken in
# turns, as ratios per cell update: the SIMD128 kernel against the native
# SSE2 one and the scalar module against the native scalar kernel, with
# the CPU they ran on. A figure holds for that CPU only.
#   bench/web_bench.sh [processes]    (default 5 of each)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh

processes=${1:-5}
scripts/install-deps.sh web
echo "== bench-web: build the native timing (release preset) and the WebAssembly one (build/web)"
[[ -f build/release/CMakeCache.txt ]] || quietly cmake --preset release
quietly cmake --build build/release --target kernel_timing
[[ -f build/web/CMakeCache.txt ]] ||
  quietly cmake -S web -B build/web -G Ninja --toolchain "$PWD/cmake/toolchains/Emscripten.cmake"
quietly cmake --build build/web --target kernel_timing

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((n = 1; n <= processes; ++n)); do
  echo "== bench-web: process $n of $processes, native then node"
  build/release/bench/kernel_timing | sed 's/^/native /' >>"$results"
  node build/web/kernel_timing.js | sed 's/^/wasm /' >>"$results"
done

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | sed -n 1p)
median() {
  grep "^$1 " "$results" | awk '{ print $4 }' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo
echo "CPU: ${cpu:-unknown}; node $(node --version); emscripten $(emcc --version | sed -n '1s/.*) \([0-9.]*\).*/\1/p')"
printf '%-7s %-22s %10s %10s %7s\n' phase "wasm kernel / native" "wasm ns" "native ns" ratio
for phase in fading filled; do
  for pair in simd128:sse2 scalar:scalar; do
    wasm=$(median "wasm $phase ${pair%%:*}")
    native=$(median "native $phase ${pair##*:}")
    printf '%-7s %-22s %10.3f %10.3f %7.2f\n' "$phase" "${pair%%:*} / ${pair##*:}" "$wasm" "$native" \
      "$(awk -v a="$wasm" -v b="$native" 'BEGIN { print a / b }')"
  done
done
