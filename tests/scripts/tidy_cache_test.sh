#!/usr/bin/env bash
# tests/lint/tidy_cached.py with a stand-in clang-tidy that finds something
# in any file holding FINDING and counts its runs, over a source with a
# header of its own compiled by the real compiler: a pass is recorded and
# reused, a change to the header or to a .clang-tidy above it runs the
# stand-in again, a finding fails every time and is never recorded, and
# without a cache folder every file runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/tests/support/checks.sh"

mkdir -p "$work/source/include" "$work/build"
cat >"$work/tidy" <<'STUB'
#!/bin/sh
echo run >>"$TIDY_RUNS"
for file; do :; done
if grep -q FINDING "$file" "$(dirname "$file")"/include/*.h; then
  echo "$file: error: a finding" >&2
  exit 1
fi
STUB
chmod +x "$work/tidy"
printf '#include "part.h"\nint main() { return part(); }\n' >"$work/source/main.cpp"
printf 'inline int part() { return 0; }\n' >"$work/source/include/part.h"
source_file=$work/source/main.cpp
jq -n --arg dir "$work/build" --arg file "$source_file" --arg headers "$work/source/include" \
  '[{directory: $dir, file: $file,
     command: "c++ -I\($headers) -O2 -o CMakeFiles/main.dir/main.cpp.o -c \($file)"}]' \
  >"$work/build/compile_commands.json"

export MORVANE_TIDY=$work/tidy TIDY_RUNS=$work/runs MORVANE_TIDY_CACHE=$work/cache
# The test command's own setting, when it runs this, is not this test's.
unset MORVANE_TIDY_BASEDIR
# lint FILE: the status, and whether the stand-in ran.
lint() {
  : >"$TIDY_RUNS"
  status=0
  "$root/tests/lint/tidy_cached.py" --use-color "-p=$work/build" -quiet "$source_file" >"$work/out" 2>&1 || status=$?
  ran=$([[ -s $TIDY_RUNS ]] && echo yes || echo no)
}
expect() { # WHAT STATUS RAN
  check "$1: status $status (expected $2), clang-tidy ran: $ran (expected $3)" \
    "$([[ $status -eq $2 && $ran == "$3" ]] && echo yes || echo no)"
}

lint
expect "first run" 0 yes
lint
expect "unchanged" 0 no
echo '// changed' >>"$work/source/include/part.h"
lint
expect "the header changed" 0 yes
echo '// FINDING' >>"$work/source/include/part.h"
lint
expect "a finding in the header" 1 yes
check "  ... and the finding is shown" "$(contains "$work/out" "a finding")"
lint
expect "the same finding again" 1 yes
sed -i '/FINDING/d' "$work/source/include/part.h"
lint
expect "the finding mended: the earlier pass of those bytes" 0 no
echo 'Checks: "-*"' >"$work/source/.clang-tidy"
lint
expect "a .clang-tidy above the file" 0 yes
sed -i 's/-O2/-O1/' "$work/build/compile_commands.json"
lint
expect "another compile command" 0 yes
# The same files in another clone: the paths under the base folder enter
# the digest relative to it.
cp -a "$work/source" "$work/moved"
source_file=$work/moved/main.cpp
sed -i "s|$work/source|$work/moved|g" "$work/build/compile_commands.json"
lint
expect "another folder, no base folder given" 0 yes
cp -a "$work/moved" "$work/clone-a"
cp -a "$work/moved" "$work/clone-b"
source_file=$work/clone-a/main.cpp
sed -i "s|$work/moved|$work/clone-a|g" "$work/build/compile_commands.json"
MORVANE_TIDY_BASEDIR=$work/clone-a lint
expect "the first clone" 0 yes
source_file=$work/clone-b/main.cpp
sed -i "s|$work/clone-a|$work/clone-b|g" "$work/build/compile_commands.json"
MORVANE_TIDY_BASEDIR=$work/clone-b lint
expect "the second clone, the first's pass" 0 no
unset MORVANE_TIDY_CACHE
lint
expect "without a cache" 0 yes
check "  ... and only the passes were recorded, one each" \
  "$([[ $(find "$work/cache" -type f | wc -l) -eq 6 ]] && echo yes || echo no)"
checks_end "tidy cache"
