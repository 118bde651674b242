#!/usr/bin/env bash
# Builds the optimised simulator and starts it. Arguments go to GLUT.
#   scripts/run.sh web [PORT]
# builds the browser's site instead and serves it on 127.0.0.1 only (port
# 8600 unless given), printing the address to open; Ctrl+C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == web ]]; then
  scripts/install-deps.sh web
  # The site alone: the tests need the npm registry and Chromium.
  cmake -S web -B build/web-site -G Ninja --toolchain "$PWD/cmake/toolchains/Emscripten.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_TESTS=OFF >/dev/null
  cmake --build build/web-site
  exec node web/serve.mjs build/web-site/site "${2:-8600}"
fi

scripts/install-deps.sh run
# Only the program: the tests need packages that running it does not.
cmake --preset program >/dev/null
cmake --build --preset program
exec build/program/app/morvane "$@"
