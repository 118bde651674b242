# shellcheck shell=bash
# Reads the platform table, cmake/platforms.txt (its top says what each
# column means), for the scripts, which may run before CMake is installed;
# cmake/Platforms.cmake reads the same table for CMake. Sourced.
#   platform NAME COLUMN        the field of the row NAME: "" for "-", lists
#                               with commas; fails for an unknown row
#   platform_list NAME COLUMN   the same field, one item a line
#   platform_names [COLUMN VALUE]...
#                               the names of the rows whose every COLUMN
#                               given holds VALUE, one a line
#   platform_of_debian ARCH     the name of the row of that Debian
#                               architecture; fails if there is none

platforms_table=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/cmake/platforms.txt

# platforms_awk [-v VAR=VALUE]... FUNCTION: the table through awk, whose
# header maps the column names to field numbers (col["name"] = 1) and whose
# every row after it is handed to FUNCTION, the awk function row().
platforms_awk() {
  local options=()
  while [[ $1 == -v ]]; do
    options+=("$1" "$2")
    shift 2
  done
  awk "${options[@]}" "$1"'
    /^[ \t]*(#|$)/ { next }
    !header { for (i = 1; i <= NF; i++) col[$i] = i; header = NF; next }
    { row() }
  ' "$platforms_table"
}

# Every row whole, and run one of its two values: a row written wrong
# stops the script that sources this (under set -e) rather than shifting
# its columns.
platforms_check() {
  awk '
    /^[ \t]*(#|$)/ { next }
    !header { for (i = 1; i <= NF; i++) col[$i] = i; header = NF; next }
    NF != header { print "error: " FILENAME ": " NF " fields for " header " columns in: " $0; bad = 1 }
    NF == header && $(col["run"]) !~ /^(test|request)$/ {
      print "error: " FILENAME ": run is " $(col["run"]) ", not test or request, in: " $0; bad = 1
    }
    END { exit bad }
  ' "$platforms_table" >&2
}

platform() {
  local field
  field=$(platforms_awk -v name="$1" -v column="$2" '
    function row() {
      if ($1 != name) return
      if (!(column in col)) { print "no column " column; exit }
      print "=" $(col[column]); exit
    }')
  if [[ $field != =* ]]; then
    echo "error: $platforms_table: ${field:-no platform $1}" >&2
    return 1
  fi
  field=${field#=}
  [[ $field == - ]] && field=
  printf '%s\n' "$field"
}

platform_list() {
  local field
  field=$(platform "$1" "$2") || return 1
  [[ -n $field ]] && tr ',' '\n' <<<"$field"
  return 0
}

platform_names() {
  local conditions="$*"
  platforms_awk -v conditions="$conditions" '
    function row(   n, pair, i) {
      n = split(conditions, pair, " ")
      for (i = 1; i < n; i += 2) {
        if (!(pair[i] in col)) { print "error: no column " pair[i] > "/dev/stderr"; exit 2 }
        if ($(col[pair[i]]) != pair[i + 1]) return
      }
      print $1
    }'
}

platform_of_debian() {
  local name
  name=$(platform_names debian "$1" | head -n 1)
  if [[ -z $name ]]; then
    echo "error: $platforms_table has no platform for the Debian architecture '$1'" >&2
    return 1
  fi
  printf '%s\n' "$name"
}

platforms_check
