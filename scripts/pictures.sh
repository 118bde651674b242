#!/usr/bin/env bash
# Regenerates every picture in docs/ that the README shows: the pattern map,
# the window as it opens, and the Exploring screenshots of the real window.
# For each Exploring example: the keys that reach its rates from the
# defaults, then i to restart the pattern with them, and a wait long enough
# for the pattern to fill the window (some 1000 ticks or more; the examples
# keep their look long after that).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/pattern-map.sh

# The window ten seconds after it opens, at the default rates.
scripts/screenshot.sh docs/morvane.png "" 10

shot() {
  local name=$1 keys=$2 seconds=$3
  scripts/screenshot.sh "docs/explore-$name.png" "$keys" "$seconds"
}

# f 0.026, k 0.058: 2 three times, q twice.
shot spots 222qqi 40
# f 0.044, k 0.062: 1 fifteen times, q six times.
shot stripes 111111111111111qqqqqqi 40
# f 0.017, k 0.046: 2 twelve times, w ten times.
shot waves 222222222222wwwwwwwwwwi 40
