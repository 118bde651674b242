#!/usr/bin/env bash
# Regenerates the pictures, from the top of the tree, with the tools built
# in the optimised release preset (build/release; the packages they need
# are installed first). Each comes out byte for byte the same on every run:
# the map, the animation and the icon are the model computed here, and the
# screenshots are taken after an exact number of ticks.
#   scripts/pictures.sh
#       every picture in docs/ that the README shows: the pattern map, the
#       animation of the seed growing, the window as it opens, and the
#       Exploring screenshots of the real window
#   scripts/pictures.sh pattern-map
#       docs/pattern-map.png alone, the map of patterns over the feed and
#       kill rates that the README's Exploring section shows: about two
#       minutes of processor time, spread over one worker per core; the
#       tool reports the tiles as they are done
#   scripts/pictures.sh screenshot OUTPUT.png [KEYS] [TICKS]
#       one picture of the simulator's window: a virtual X server (Xvfb) of
#       its own with the real morvane in it, KEYS typed one by one as the
#       keys of those characters (e.g. "1111qqi": four nudges of f, two of
#       k, then a restart; default none), TICKS ticks run (default 590, some
#       ten seconds in the window), and the 600 × 600 window written to
#       OUTPUT.png. The ticks count from the restart that ends KEYS, or from
#       the start when KEYS is empty, and the model then stops, so the
#       picture is the same on every run and every machine. KEYS must
#       therefore end with i.
#   scripts/pictures.sh icon
#       the program's icon in data/icons/hicolor, drawn from the model at
#       each size
set -euo pipefail
# A path given is taken from where the script is called.
what=${1:-all}
[[ $what == screenshot && $# -ge 2 ]] && set -- "$1" "$(realpath -m "$2")" "${@:3}"
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh

# release_build WHAT TARGET...: installs the missing packages, then builds
# the TARGETs, saying so on stderr under the name WHAT; the configure and
# build output shows only when they fail.
release_build() {
  local what=$1
  shift
  scripts/install-deps.sh test
  echo "$what: building $* (release preset)" >&2
  quietly cmake --preset release
  quietly cmake --build --preset release --target "$@"
}

pattern_map() {
  mkdir -p docs
  build/release/tools/pattern_map/pattern_map docs/pattern-map.png
}

# The tool reports the ticks as they run, and the file it wrote.
screenshot() {
  build/release/tools/morvane_screenshot build/release/app/morvane "$1" "${2:-}" "${3:-590}"
}

case $what in
  pattern-map)
    release_build "pattern map" pattern_map
    pattern_map
    exit 0
    ;;
  screenshot)
    if [[ $# -lt 2 || $# -gt 4 ]]; then
      echo "usage: $0 screenshot OUTPUT.png [KEYS] [TICKS]" >&2
      exit 2
    fi
    release_build screenshot morvane morvane_screenshot
    screenshot "${@:2}"
    exit 0
    ;;
  icon)
    release_build icon morvane_icon
    build/release/tools/icon/morvane_icon data/icons/hicolor io.github.morvane.Morvane
    exit 0
    ;;
  all) ;;
  *)
    echo "usage: $0 [pattern-map | screenshot OUTPUT.png [KEYS] [TICKS] | icon]" >&2
    exit 2
    ;;
esac

# Every tool at once.
release_build pictures pattern_map animation morvane morvane_screenshot

stages=6
progress_stage pictures 1 $stages "pattern map (docs/pattern-map.png)"
pattern_map

progress_stage pictures 2 $stages "animation of the seed growing (docs/seed-to-maze.gif)"
build/release/tools/animation/animation docs/seed-to-maze.gif

# The window 590 ticks (some ten seconds) after it opens, at the default rates.
progress_stage pictures 3 $stages "the window as it opens (docs/morvane.png)"
screenshot docs/morvane.png "" 590

# For each Exploring example: the keys that reach its rates from the
# defaults, then i to restart the pattern with them, and 2350 ticks (some
# 40 seconds in the window) for the pattern to fill the window; the
# examples keep their look long after that.
shot() {
  local stage=$1 name=$2 keys=$3 ticks=$4
  progress_stage pictures "$stage" $stages "$name (docs/explore-$name.png)"
  screenshot "docs/explore-$name.png" "$keys" "$ticks"
}

# f 0.026, k 0.058: 2 three times, q twice.
shot 4 spots 222qqi 2350
# f 0.044, k 0.062: 1 fifteen times, q six times.
shot 5 stripes 111111111111111qqqqqqi 2350
# f 0.017, k 0.046: 2 twelve times, w ten times.
shot 6 waves 222222222222wwwwwwwwwwi 2350
