#!/usr/bin/env bash
# Takes a picture of the simulator's window for the documentation.
#   scripts/screenshot.sh OUTPUT.png [KEYS] [SECONDS]
# Builds the release preset if needed, starts a virtual X server (Xvfb) of
# its own with the real morvane in it, types KEYS one by one as the keys of
# those characters (e.g. "1111qqi": four nudges of f, two of k, then a
# restart; default none), lets the simulation run for SECONDS (default 10)
# and writes the 600 × 600 window to OUTPUT.png.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 3 ]]; then
  echo "usage: $0 OUTPUT.png [KEYS] [SECONDS]" >&2
  exit 2
fi
output=$(realpath -m "$1")
keys=${2:-}
seconds=${3:-10}

cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target morvane morvane_screenshot >/dev/null
build/release/tools/morvane_screenshot build/release/app/morvane "$output" "$keys" "$seconds"
echo "wrote $output"
