#!/usr/bin/env bash
# Checks that the sources follow .clang-format and pass .clang-tidy. Needs a
# configured release build for the compile commands. clang-tidy takes most
# of a minute, so it reports how many files it has checked.
#
# The verdict is that of clang-format and clang-tidy 14 (Debian 12) and 19
# (Debian 13), the releases the test command runs on; the code is kept in
# the forms both accept alike, and CI runs this with each. Other versions
# format or check a few constructs differently, so their findings are
# shown as advice and do not fail the check.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.sh

checked_versions=(14 19)
# major TOOL: the major version of an LLVM tool, from its --version.
major() {
  "$1" --version | grep -o -m 1 'version [0-9]*' | head -n 1 | cut -d ' ' -f 2
}
# counts TOOL: whether TOOL's findings fail the check.
counts() {
  local version
  version=$(major "$1")
  [[ " ${checked_versions[*]} " == *" $version "* ]]
}
advice=
advisory() {
  echo "$1 $(major "$1") is not one of the versions this check is given by (${checked_versions[*]}):" \
    "its findings above are advice only" >&2
  advice="passed, with advice from $1 $(major "$1") above"
}

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "format: checking ${#sources[@]} files against .clang-format (clang-format $(major clang-format))" >&2
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  counts clang-format && exit 1
  advisory clang-format
fi

mapfile -t units < <(git ls-files '*.cpp')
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
progress_start "lint (clang-tidy $(major clang-tidy))" "${#units[@]}" files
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
  counts clang-tidy && exit 1
  advisory clang-tidy
else
  progress_end "${#units[@]} files clean"
fi
echo "format and lint: ${advice:-clean}"
