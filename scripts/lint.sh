#!/usr/bin/env bash
# Checks that the sources follow .clang-format and pass .clang-tidy. Needs a
# configured release build for the compile commands. clang-tidy takes most
# of a minute, so it reports how many files it has checked.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.sh

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "format: checking ${#sources[@]} files against .clang-format" >&2
clang-format --dry-run -Werror "${sources[@]}"

# clang-tidy needs each file's compile command: the sources the release
# build compiles. The others are linted where they are built (the Windows
# sources by scripts/test-windows.sh) or not at all (the consumer project).
mapfile -t units < <(comm -12 <(git ls-files '*.cpp' | sort) \
  <(jq -r '.[].file' build/release/compile_commands.json | sed "s|^$PWD/||" | sort -u))
findings=$(mktemp -d)
trap 'rm -rf "$findings"' EXIT
# One clang-tidy per file, one per core at a time. Each keeps its findings
# in a file of its own, so that parallel runs do not interleave them and
# the progress line stays whole; they are shown once all have run.
tidy_one() {
  local unit=$1 report
  report="$findings/$(printf '%s' "$unit" | tr '/' '_')"
  if clang-tidy -p build/release --quiet "$unit" >"$report" 2>&1; then
    echo ok >"$report.status"
  fi
  echo "$unit"
}
export -f tidy_one
export findings
progress_start "lint (clang-tidy)" "${#units[@]}" files
while read -r _; do
  progress_step
done < <(printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 1 bash -c 'tidy_one "$1"' _)

failed=0
for unit in "${units[@]}"; do
  report="$findings/$(printf '%s' "$unit" | tr '/' '_')"
  # clang-tidy counts the warnings it filtered out; only findings matter.
  grep -v 'warnings generated' "$report" >&2 || true
  [[ -f $report.status ]] || failed=$((failed + 1))
done
if ((failed > 0)); then
  progress_end "findings in $failed of ${#units[@]} files, above"
  exit 1
fi
progress_end "${#units[@]} files clean"
echo "format and lint: clean"
