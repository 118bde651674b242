#!/usr/bin/env bash
# Takes a picture of the simulator's window for the documentation.
#   scripts/screenshot.sh OUTPUT.png [KEYS] [TICKS]
# Builds the release preset if needed, starts a virtual X server (Xvfb) of
# its own with the real morvane in it, types KEYS one by one as the keys of
# those characters (e.g. "1111qqi": four nudges of f, two of k, then a
# restart; default none), lets the model run TICKS ticks (default 590, some
# ten seconds in the window) and writes the 600 × 600 window to OUTPUT.png.
# The ticks count from the restart that ends KEYS, or from the start when
# KEYS is empty, and the model then stops, so the picture is the same on
# every run and every machine. KEYS must therefore end with i.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 3 ]]; then
  echo "usage: $0 OUTPUT.png [KEYS] [TICKS]" >&2
  exit 2
fi
output=$(realpath -m "$1")
keys=${2:-}
ticks=${3:-590}

source "$(dirname "$0")/lib/release-build.sh"
release_build screenshot morvane morvane_screenshot
# The tool reports the ticks as they run, and the file it wrote.
build/release/tools/morvane_screenshot build/release/app/morvane "$output" "$keys" "$ticks"
