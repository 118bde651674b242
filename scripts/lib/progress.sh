# shellcheck shell=bash
# Progress of long work, for the scripts that source this file. Everything
# goes to standard error: on a terminal the counting line is rewritten in
# place; otherwise (a log, a CI job) a plain line is written at every tenth
# of the work, so the log keeps a few lines rather than a carriage-return
# smear. The tools in tools/ print the same lines from C++.
#   progress_stage SCRIPT N TOTAL TEXT   one line for step N of a few long steps
#   progress_start WHAT TOTAL UNIT       start counting TOTAL UNIT of WHAT
#   progress_step                        one more of them done
#   progress_end RESULT                  end the counting line with RESULT

progress_stage() {
  echo "$1 [$2/$3]: $4" >&2
}

progress_start() {
  _progress_what=$1
  _progress_total=$2
  _progress_unit=$3
  _progress_done=0
  _progress_tenth=-1
  _progress_show
}

progress_step() {
  _progress_done=$((_progress_done + 1))
  _progress_show
}

progress_end() {
  if [[ -t 2 ]]; then
    printf '\r%s\033[K\n' "$_progress_what: $1" >&2
  else
    echo "$_progress_what: $1" >&2
  fi
}

_progress_show() {
  local percent=100 tenth=10
  if ((_progress_total > 0)); then
    percent=$((100 * _progress_done / _progress_total))
    tenth=$((10 * _progress_done / _progress_total))
  fi
  local text="$_progress_what: $_progress_done of $_progress_total $_progress_unit ($percent %)"
  if [[ -t 2 ]]; then
    printf '\r%s\033[K' "$text" >&2
  elif ((tenth > _progress_tenth)); then
    _progress_tenth=$tenth
    echo "$text" >&2
  fi
}
