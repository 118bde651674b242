#!/usr/bin/env bash
# scripts/install-deps.sh with stand-ins for dpkg-query (every package
# missing), id (not root), sudo and apt-get (which only records its
# arguments): it names the packages, asks only on a terminal without CI,
# and calls apt-get -y only once the answer is yes. A terminal is made with
# script(1), which runs the command on a pseudo-terminal fed from its input.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
echo 1000
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$APT_LOG"
STUB
chmod +x "$work/bin/"*

failures=0
# case NAME TERMINAL(yes|no) CI ANSWER EXPECT(installed|refused) ASKED(yes|no)
case_() {
  local name=$1 terminal=$2 ci=$3 answer=$4 expect=$5 asked=$6
  local log="$work/$name.apt" out="$work/$name.out" status=0
  : >"$log"
  local command="$root/scripts/install-deps.sh run"
  if [[ $terminal == yes ]]; then
    printf '%s\n' "$answer" | env PATH="$work/bin:$PATH" APT_LOG="$log" CI="$ci" \
      script -qec "$command" /dev/null >"$out" 2>&1 || status=$?
  else
    env PATH="$work/bin:$PATH" APT_LOG="$log" CI="$ci" $command </dev/null >"$out" 2>&1 || status=$?
  fi
  local problems=()
  grep -q 'freeglut3-dev' "$out" || problems+=("the missing packages were not named")
  if [[ $asked == yes ]]; then
    grep -qF '[Y/n]' "$out" || problems+=("it did not ask")
  else
    grep -qF '[Y/n]' "$out" && problems+=("it asked")
  fi
  if [[ $expect == installed ]]; then
    [[ $status -eq 0 ]] || problems+=("status $status")
    grep -q '^apt-get install -y .*freeglut3-dev' "$log" || problems+=("apt-get install -y was not called")
  else
    [[ $status -ne 0 ]] || problems+=("status 0 after a refusal")
    grep -q 'install' "$log" && problems+=("apt-get install was called")
    grep -q 'apt-get install' "$out" || problems+=("the command to install by hand was not given")
  fi
  if [[ ${#problems[@]} -eq 0 ]]; then
    echo "ok: $name"
  else
    echo "FAILED: $name: ${problems[*]}; it said:" >&2
    cat "$out" >&2
    failures=$((failures + 1))
  fi
}

case_ no-terminal no "" "" installed no
case_ no-terminal-ci no 1 "" installed no
case_ terminal-enter-means-yes yes "" "" installed yes
case_ terminal-yes yes "" "y" installed yes
case_ terminal-no yes "" "n" refused yes
case_ terminal-anything-else yes "" "later" refused yes
case_ terminal-ci yes 1 "" installed no

[[ $failures -eq 0 ]]
