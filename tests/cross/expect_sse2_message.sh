#!/usr/bin/env bash
# Runs the command given (a program of the 32-bit x86 core under qemu-user
# on a CPU model without SSE2) and checks that it stops at once with status
# 1, nothing on stdout and one line on stderr that names SSE2.
#   expect_sse2_message.sh COMMAND...
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A CPU without SSE2 that went on would be stopped by SIGILL; the time-out
# (SIGKILL, which an emulated program cannot ignore) is for one that hangs.
timeout -s KILL 60 "$@" >"$scratch/out" 2>"$scratch/err"
status=$?

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
[[ $status -eq 1 ]] || fail "exit status $status, expected 1"
[[ ! -s "$scratch/out" ]] || fail "stdout is not empty: $(head -c 200 "$scratch/out")"
lines=$(wc -l <"$scratch/err")
[[ $lines -eq 1 ]] || fail "stderr has $lines lines, expected 1"
grep -q 'SSE2' "$scratch/err" || fail "stderr does not name SSE2"
echo "stderr: $(cat "$scratch/err")"
exit "$failed"
