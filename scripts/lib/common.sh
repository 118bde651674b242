# shellcheck shell=bash
# What the scripts share, sourced by them from the top of the tree:
#   quietly COMMAND...                   a command's output only when it fails
#   progress_stage/_start/_step/_end     progress of long work
#   clone_last_commit WHAT DIRECTORY     a fresh clone of the last commit
# (scripts/lib/debian-root.sh, the Debian roots, is a library of its own.)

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

# clone_last_commit WHAT DIRECTORY: clones the last commit of the working
# tree's repository into DIRECTORY, so a package is built from what is
# committed and nothing else; says so when uncommitted changes are left
# out. WHAT names the package in the lines it prints.
clone_last_commit() {
  local what=$1 directory=$2
  if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    echo "note: packaging the last commit $(git rev-parse --short HEAD); uncommitted changes are left out"
  fi
  echo "== $what: cloning $(git rev-parse --short HEAD) into a fresh directory"
  git clone --quiet --no-hardlinks "$PWD" "$directory"
  git -C "$directory" checkout --quiet --detach "$(git rev-parse HEAD)"
}
