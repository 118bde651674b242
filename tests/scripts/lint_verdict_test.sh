#!/usr/bin/env bash
# tests/lint/lint_verdict.sh with a stand-in tool of a given version and a
# check that finds something or not: the findings of the versions the
# check is given by (14 and 19) fail it with the check's own status, those
# of any other are shown as advice and do not.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/tests/support/checks.sh"

# case TOOL VERSION-LINE FINDS(yes|no) EXPECTED-STATUS
case_() {
  cat >"$work/$1" <<STUB
#!/bin/sh
echo "$2"
STUB
  chmod +x "$work/$1"
  local check=(sh -c 'echo "finding" >&2; exit 3') status=0 out=$work/out
  [[ $3 == yes ]] || check=(true)
  "$root/tests/lint/lint_verdict.sh" "$work/$1" "${check[@]}" >"$out" 2>&1 || status=$?
  check "${2//$'\n'/ }, finds $3: status $status, expected $4" "$([[ $status -eq $4 ]] && echo yes || echo no)"
  if [[ $3 == yes ]]; then
    check "  ... and the finding is shown" "$(contains "$out" finding)"
  fi
}

case_ clang-format "Debian clang-format version 14.0.6" no 0
case_ clang-format "Debian clang-format version 14.0.6" yes 3
case_ clang-format "Debian clang-format version 19.1.7 (3+b1)" yes 3
case_ clang-format "Ubuntu clang-format version 20.1.2 (0ubuntu1)" yes 0
case_ clang-tidy "$(printf 'Debian LLVM (http://llvm.org/):\n  LLVM version 19.1.7')" yes 3
case_ clang-tidy "$(printf 'LLVM (http://llvm.org/):\n  LLVM version 18.1.3')" yes 0
checks_end "lint verdict"
