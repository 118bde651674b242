# shellcheck shell=bash
# Named checks for the scripts that test the build and what it installs,
# sourced by them. Each check prints one line; checks_end exits non-zero
# when any failed.
#   check WHAT yes|no     records and prints the outcome of one check
#   contains FILE TEXT    yes if FILE holds TEXT, otherwise no
#   checks_end NAME       the closing line, and the exit status

checks_failed=0

check() {
  local what=$1 ok=$2
  if [[ $ok == yes ]]; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    checks_failed=$((checks_failed + 1))
  fi
}

contains() {
  grep -qF -- "$2" "$1" && echo yes || echo no
}

checks_end() {
  if [[ $checks_failed -ne 0 ]]; then
    echo "$1: $checks_failed failed" >&2
    exit 1
  fi
  echo "$1: all passed"
}
