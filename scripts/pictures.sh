#!/usr/bin/env bash
# Regenerates every picture in docs/ that the README shows: the pattern map,
# the animation of the seed growing, the window as it opens, and the
# Exploring screenshots of the real window. Each comes out byte for byte the
# same on every run: the map and the animation are the model computed here,
# and the screenshots are taken after an exact number of ticks.
# For each Exploring example: the keys that reach its rates from the
# defaults, then i to restart the pattern with them, and 2350 ticks (some
# 40 seconds in the window) for the pattern to fill the window; the
# examples keep their look long after that.
source "$(dirname "$0")/lib/release-build.sh"
source scripts/lib/progress.sh

# Every tool at once; the scripts called below then find them built.
release_build pictures pattern_map animation morvane morvane_screenshot

stages=6
progress_stage pictures 1 $stages "pattern map (docs/pattern-map.png)"
scripts/pattern-map.sh

progress_stage pictures 2 $stages "animation of the seed growing (docs/seed-to-maze.gif)"
build/release/tools/animation/animation docs/seed-to-maze.gif

# The window 590 ticks (some ten seconds) after it opens, at the default rates.
progress_stage pictures 3 $stages "the window as it opens (docs/morvane.png)"
scripts/screenshot.sh docs/morvane.png "" 590

shot() {
  local stage=$1 name=$2 keys=$3 ticks=$4
  progress_stage pictures "$stage" $stages "$name (docs/explore-$name.png)"
  scripts/screenshot.sh "docs/explore-$name.png" "$keys" "$ticks"
}

# f 0.026, k 0.058: 2 three times, q twice.
shot 4 spots 222qqi 2350
# f 0.044, k 0.062: 1 fifteen times, q six times.
shot 5 stripes 111111111111111qqqqqqi 2350
# f 0.017, k 0.046: 2 twelve times, w ten times.
shot 6 waves 222222222222wwwwwwwwwwi 2350
