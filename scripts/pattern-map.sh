#!/usr/bin/env bash
# Regenerates docs/pattern-map.png, the map of patterns over the feed and
# kill rates that the README's Exploring section shows. Builds the
# optimised tool first. About two minutes of processor time, spread over
# one worker per core; the tool reports the tiles as they are done.
source "$(dirname "$0")/lib/release-build.sh"

release_build "pattern map" pattern_map
mkdir -p docs
build/release/tools/pattern_map/pattern_map docs/pattern-map.png
