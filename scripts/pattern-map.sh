#!/usr/bin/env bash
# Regenerates docs/pattern-map.png, the map of patterns over the feed and
# kill rates that the README's Exploring section shows. Builds the
# optimised tool first. About two minutes of processor time, spread over
# one worker per core; the tool reports the tiles as they are done.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
echo "pattern map: building the tool (release preset)" >&2
cmake --preset release >/dev/null
cmake --build --preset release --target pattern_map
mkdir -p docs
build/release/tools/pattern_map/pattern_map docs/pattern-map.png
