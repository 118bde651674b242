#!/usr/bin/env bash
# Regenerates the program's icon in data/icons/hicolor from the model: the
# optimised icon tool runs the simulation and draws v at each size. The
# same sources give the same bytes, so a clean tree stays clean.
source "$(dirname "$0")/lib/release-build.sh"

release_build icon morvane_icon
build/release/tools/icon/morvane_icon data/icons/hicolor io.github.morvane.Morvane
