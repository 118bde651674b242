#!/usr/bin/env bash
# scripts/lint.sh with stand-ins for clang-format and clang-tidy of a given
# version that find something or not: the findings of the versions the
# check is given by (14 and 19) fail it, those of any other are shown as
# advice and do not.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/scripts/lib/checks.sh"

# stub TOOL VERSION FINDS(yes|no)
stub() {
  cat >"$work/bin/$1" <<STUB
#!/bin/sh
if [ "\$1" = --version ]; then echo "Debian $1 version $2.0.1"; exit 0; fi
if [ "$3" = yes ]; then echo "finding from $1 $2" >&2; exit 1; fi
exit 0
STUB
  chmod +x "$work/bin/$1"
}

# case FORMAT-VERSION FORMAT-FINDS TIDY-VERSION TIDY-FINDS EXPECTED-STATUS
case_() {
  mkdir -p "$work/bin"
  stub clang-format "$1" "$2"
  stub clang-tidy "$3" "$4"
  local status=0 out=$work/out
  PATH="$work/bin:$PATH" "$root/scripts/lint.sh" >"$out" 2>&1 || status=$?
  check "format $1 finds $2, tidy $3 finds $4: status $status, expected $5" \
    "$([[ $status -eq $5 ]] && echo yes || echo no)"
  if [[ $2 == yes || $4 == yes ]]; then
    check "  ... and the finding is shown" "$(contains "$out" "finding from")"
  fi
}

case_ 14 no 14 no 0
case_ 14 yes 14 no 1
case_ 19 no 19 yes 1
case_ 20 yes 19 no 0
case_ 19 no 18 yes 0
case_ 20 yes 20 yes 0
checks_end "lint versions"
