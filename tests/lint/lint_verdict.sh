#!/usr/bin/env bash
# Runs one lint check and gives its verdict by the version of the tool it
# runs: tests/lint/lint_verdict.sh TOOL COMMAND...   (TOOL: the clang-format
# or clang-tidy that COMMAND uses)
#
# The verdict is that of clang-format and clang-tidy 14 (Debian 12) and 19
# (Debian 13), the releases the test command runs on: the code is kept in
# the forms both accept alike, and CI checks it with each (natively and in
# a Debian 13 root). Other versions format or check a few constructs
# differently again, so their findings are shown as advice and COMMAND's
# failure does not fail the check.
set -uo pipefail
checked_versions=(14 19)
tool=$1
shift
version=$("$tool" --version | grep -o -m 1 'version [0-9]*' | head -n 1 | cut -d ' ' -f 2)
name=$(basename "$tool")
echo "lint: $name $version" >&2
"$@"
status=$?
if ((status == 0)); then
  exit 0
fi
if [[ " ${checked_versions[*]} " == *" $version "* ]]; then
  exit "$status"
fi
echo "lint: $name ${version:-of unknown version} is not one of the versions the check is given by" \
  "(${checked_versions[*]}): its findings above are advice only" >&2
exit 0
