#!/usr/bin/env bash
# The two readers of the platform table, scripts/lib/common.sh and
# cmake/Platforms.cmake, on the real table and on small ones written here:
# they give the same fields for every row (a "-" as nothing, a list with
# its items), pick the same rows, and both refuse a row with a field too
# few or a run value they do not know.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=scripts/lib/common.sh
source "$root/scripts/lib/common.sh"

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# cmake_reads TABLE NAME...: each row's columns as CMake reads them, one
# "name column=value" line per column (a list joined with commas), then
# the names of the rows with run "test".
cmake_reads() {
  local table=$1
  shift
  cat >"$work/read.cmake" <<CMAKE
cmake_minimum_required(VERSION 3.25)
include($root/cmake/Platforms.cmake)
set(MORVANE_PLATFORM_TABLE $table)
morvane_platform_read_table(columns rows)
foreach(name $*)
  morvane_platform(\${name} row)
  foreach(column IN LISTS columns)
    list(JOIN row_\${column} "," value)
    message("\${name} \${column}=\${value}")
  endforeach()
endforeach()
morvane_platform_names(tested run test)
list(JOIN tested "," tested)
message("tested \${tested}")
CMAKE
  cmake -P "$work/read.cmake" 2>&1
}

# bash_reads TABLE NAME...: the same through scripts/lib/common.sh.
bash_reads() {
  local table=$1 name column columns
  shift
  platforms_table=$table
  platforms_check || return 1
  columns=$(awk '/^[ \t]*(#|$)/ { next } { print; exit }' "$table")
  for name in "$@"; do
    for column in $columns; do
      echo "$name ${column//-/_}=$(platform "$name" "$column")"
    done
  done
  echo "tested $(platform_names run test | paste -sd ,)"
}

# The real table: the same reading both ways, every row.
mapfile -t names < <(platform_names)
[[ ${#names[@]} -ge 2 ]] || fail "the real table lists ${#names[@]} platforms"
cmake_reads "$platforms_table" "${names[@]}" >"$work/cmake.out" || fail "CMake did not read the real table"
(bash_reads "$platforms_table" "${names[@]}") >"$work/bash.out" || fail "bash did not read the real table"
diff "$work/cmake.out" "$work/bash.out" >&2 || fail "the readers differ on the real table"

# A small table: a comment and a blank line among the rows, columns in
# another order, a list, a "-" and a row with no Debian architecture.
cat >"$work/small.txt" <<'TABLE'
# a comment
name   run      kernels         debian  emulator-packages

one    test     scalar,neon     arm64   qemu-user
two    request  scalar          -       wine,wine64
three  test     scalar,simd128  -       -
TABLE
cmake_reads "$work/small.txt" one two three >"$work/cmake.out" || fail "CMake did not read the small table"
(bash_reads "$work/small.txt" one two three) >"$work/bash.out" || fail "bash did not read the small table"
diff "$work/cmake.out" "$work/bash.out" >&2 || fail "the readers differ on the small table"
grep -qx 'two debian=' "$work/bash.out" || fail "a - is not read as nothing"
grep -qx 'two emulator_packages=wine,wine64' "$work/bash.out" || fail "a list is not read whole"
grep -qx 'tested one,three' "$work/bash.out" || fail "the rows the test command runs are not one and three"

# Broken rows: both readers refuse them, naming the row.
bad_case() {
  local what=$1 row=$2
  printf 'name run kernels\none test scalar\n%s\n' "$row" >"$work/bad.txt"
  cmake_reads "$work/bad.txt" one >"$work/cmake.out" && fail "CMake read a table with $what"
  grep -qF "$row" "$work/cmake.out" || fail "CMake's error does not show the row with $what"
  (bash_reads "$work/bad.txt" one) >"$work/bash.out" 2>&1 && fail "bash read a table with $what"
  grep -qF "$row" "$work/bash.out" || fail "bash's error does not show the row with $what"
}
bad_case "a field too few" "two test"
bad_case "an unknown run value" "two sometimes scalar"

if [[ $failures -ne 0 ]]; then
  exit 1
fi
echo "platform table readers: all passed"
