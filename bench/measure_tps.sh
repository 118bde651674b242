#!/usr/bin/env bash
# Measures the ticks per second of the real program: builds the optimised
# morvane, starts it under its own Xvfb with bench/tick_rate_shim preloaded,
# and prints the shim's line (ticks and frames per second, work per tick).
# Nothing in the program itself is changed for this.
#   bench/measure_tps.sh [seconds] [path/to/morvane]
# The second argument runs another build of the program instead of this
# tree's (the shim is still built here).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh

seconds=${1:-10}
scripts/install-deps.sh test
quietly cmake --preset release
if [[ $# -ge 2 ]]; then
  binary=$2
  quietly cmake --build --preset release --target tick_rate_shim
else
  if [[ ! -d app ]]; then
    echo "error: this tree has no app/ to build; give the path of a built morvane as the second argument" >&2
    exit 1
  fi
  binary=build/release/app/morvane
  quietly cmake --build --preset release --target morvane tick_rate_shim
fi
shim=$PWD/build/release/bench/libtick_rate_shim.so

work=$(mktemp -d)
xvfb=""
cleanup() {
  if [[ -n "$xvfb" ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to fd 3.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 800x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
if ! read -r -t 30 display <"$work/display"; then
  echo "error: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Program: $binary under Xvfb :$display, $seconds s after a 2 s warm-up"
status=0
DISPLAY=:$display LD_PRELOAD=$shim MORVANE_TPS_SECONDS=$seconds MORVANE_TPS_WARMUP=2 \
  timeout $((seconds + 60)) "$binary" 2>"$work/morvane.log" || status=$?
if ! grep '^tick rate:' "$work/morvane.log"; then
  echo "error: the program ended (status $status) before the measurement did:" >&2
  cat "$work/morvane.log" >&2
  exit 1
fi
