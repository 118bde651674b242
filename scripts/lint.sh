#!/usr/bin/env bash
# Checks that the sources follow .clang-format and pass .clang-tidy. Needs a
# configured release build for the compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"

mapfile -t units < <(git ls-files '*.cpp')
# clang-tidy counts the warnings it filtered out on stderr; only findings matter.
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p build/release --quiet 2> >(grep -v 'warnings generated' >&2)
echo "format and lint: clean"
