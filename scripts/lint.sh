#!/usr/bin/env bash
# Checks that the sources follow .clang-format and pass .clang-tidy: the
# lint tests of the release build (ctest label lint, tests/CMakeLists.txt),
# configured first for its compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
ctest --preset release -L lint
