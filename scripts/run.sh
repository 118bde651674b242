#!/usr/bin/env bash
# Builds the optimised simulator and starts it. Arguments go to GLUT.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
# Only the program: the tests need packages that running it does not.
cmake --preset program >/dev/null
cmake --build --preset program
exec build/program/app/morvane "$@"
