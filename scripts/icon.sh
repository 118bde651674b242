#!/usr/bin/env bash
# Regenerates the program's icon in data/icons/hicolor from the model: the
# optimised icon tool runs the simulation and draws v at each size. The
# same sources give the same bytes, so a clean tree stays clean.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target morvane_icon
build/release/tools/icon/morvane_icon data/icons/hicolor io.github.morvane.Morvane
