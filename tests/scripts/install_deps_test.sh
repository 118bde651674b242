#!/usr/bin/env bash
# scripts/install-deps.sh with stand-ins for dpkg-query (every package
# missing), id (not root), sudo and apt-get (which only records its
# arguments): it names the packages, asks only on a terminal without CI,
# and calls apt-get -y only once the answer is yes. A terminal is made with
# script(1), which runs the command on a pseudo-terminal fed from its input.
# A stand-in dpkg makes this an amd64 machine with the foreign architectures
# FOREIGN: an architecture asked for brings its cross compiler and its
# libraries, and only where dpkg has it.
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
cat >"$work/bin/dpkg" <<'STUB'
#!/bin/sh
case "$1" in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) for arch in $FOREIGN; do echo "$arch"; done ;;
esac
STUB
chmod +x "$work/bin/"*

failures=0
# verdict NAME OUTPUT [PROBLEM...]: ok without problems; otherwise the
# problems and what the script said.
verdict() {
  local name=$1 out=$2
  shift 2
  if [[ $# -eq 0 ]]; then
    echo "ok: $name"
  else
    echo "FAILED: $name: $*; it said:" >&2
    cat "$out" >&2
    failures=$((failures + 1))
  fi
}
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
  verdict "$name" "$out" "${problems[@]}"
}

case_ no-terminal no "" "" installed no
case_ no-terminal-ci no 1 "" installed no
case_ terminal-enter-means-yes yes "" "" installed yes
case_ terminal-yes yes "" "y" installed yes
case_ terminal-no yes "" "n" refused yes
case_ terminal-anything-else yes "" "later" refused yes
case_ terminal-ci yes 1 "" installed no

# arch_case NAME ARGUMENTS FOREIGN STATUS [INSTALLED...]: the exit status,
# and the packages apt-get is asked to install (none if none are given).
# Each installed package is matched as a whole word, so a native
# freeglut3-dev is not taken for freeglut3-dev:arm64.
arch_case() {
  local name=$1 arguments=$2 foreign=$3 expected_status=$4 status=0
  shift 4
  local log="$work/$name.apt" out="$work/$name.out" problems=()
  : >"$log"
  # shellcheck disable=SC2086 # the arguments are words
  env PATH="$work/bin:$PATH" APT_LOG="$log" CI=1 FOREIGN="$foreign" "$root/scripts/install-deps.sh" $arguments \
    </dev/null >"$out" 2>&1 || status=$?
  [[ $status -eq $expected_status ]] || problems+=("status $status, not $expected_status")
  local installed
  installed=" $(sed -n 's/^apt-get install -y -qq --no-install-recommends//p' "$log") "
  if [[ $# -eq 0 ]]; then
    [[ $installed == "  " ]] || problems+=("apt-get installed$installed")
  fi
  for package in "$@"; do
    [[ $installed == *" $package "* ]] || problems+=("$package not installed")
  done
  verdict "$name" "$out" "${problems[@]}"
}

arch_case arm64-added "package arm64" "i386 arm64" 0 cmake g++-aarch64-linux-gnu freeglut3-dev:arm64 \
  libgl-dev:arm64 libx11-dev:arm64 pkgconf:arm64 dpkg-dev
arch_case arm64-not-added "package arm64" "" 1
arch_case own-architecture-is-native "package amd64" "" 0 g++ freeglut3-dev libgl-dev
arch_case unknown-architecture "package sparc64" "sparc64" 2
arch_case tests-only-natively "test arm64" "arm64" 2
# The tests bring the compilers and emulators of the platforms the test
# command runs (cmake/platforms.txt), but not of those run on request, nor
# a cross compiler for the build machine's own architecture.
arch_case tests-bring-the-tested-platforms "test" "" 0 g++-aarch64-linux-gnu g++-arm-linux-gnueabihf \
  g++-i686-linux-gnu g++-s390x-linux-gnu qemu-user g++-mingw-w64-x86-64-posix wine wine64
if grep -qE ' (g\+\+-powerpc64le-linux-gnu|g\+\+-riscv64-linux-gnu|g\+\+-x86-64-linux-gnu)( |$)' \
  "$work/tests-bring-the-tested-platforms.apt"; then
  echo "FAILED: the tests installed a compiler they do not use: $(cat "$work/tests-bring-the-tested-platforms.apt")" >&2
  failures=$((failures + 1))
fi

# The cross build brings none of the build machine's own libraries.
if grep -qE ' (g\+\+|freeglut3-dev|libgl-dev)( |$)' "$work/arm64-added.apt"; then
  echo "FAILED: arm64-added also installed native packages: $(cat "$work/arm64-added.apt")" >&2
  failures=$((failures + 1))
fi

[[ $failures -eq 0 ]]
