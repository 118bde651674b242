# shellcheck shell=bash
# quietly COMMAND...: runs COMMAND with its output held back, and shows that
# output only when it fails (a build's compiler errors, for instance, which
# Ninja prints on standard output).
quietly() {
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    cat "$log" >&2
  fi
  rm -f "$log"
  return "$status"
}
