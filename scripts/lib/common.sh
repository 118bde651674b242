# shellcheck shell=bash
# What the scripts share, sourced by them from the top of the tree:
#   quietly COMMAND...                   a command's output only when it fails
#   progress_stage/_start/_step/_end     progress of long work
#   clone_last_commit WHAT DIRECTORY     a fresh clone of the last commit
#   platform, platform_list, platform_names, platform_of_debian
#                                        the platform table (below)
#   freeglut_windows                     freeglut built for Windows (below)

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

# The top of the tree, where this file lies in scripts/lib.
_common_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
platforms_table=$_common_top/cmake/platforms.txt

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

# freeglut_windows: builds freeglut for 64-bit Windows as a static library, from Debian's
# source package of it, and prints the installation prefix (for
# CMAKE_PREFIX_PATH) on standard output, its progress on standard error:
#   freeglut_windows
# The source comes through an apt configuration of the script's own (its
# own source list, package lists and cache), so the system's apt set-up is
# left alone. The result is kept in ${XDG_CACHE_HOME:-$HOME/.cache}/morvane
# (MORVANE_CACHE, when set: the tests give the user's own, since they run
# with a HOME of their own),
# keyed by the freeglut version and the compiler's, with the SHA-256 of each
# of its files recorded when it was built, and built again when either
# version changes or the files are not those recorded. Needs the mingw-w64 compiler, CMake, Ninja and
# dpkg-dev (scripts/install-deps.sh windows installs them).
# It runs in a subshell of its own: its settings, its trap and its exit
# stay there, and the caller takes its output.
freeglut_windows() (
  set -euo pipefail
  local cache apt_dir codename suites keyring manifest compiler compiler_package compiler_version
  local scratch source_dir suite version prefix apt_options
  cd "$_common_top"

  cache=${MORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane}
  apt_dir=$cache/apt

  # deb-src lines for the release this machine runs, from the same archive;
  # where its source package cannot be had (a mirror may list a version whose
  # files it does not serve), Debian 12's of the same freeglut release.
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  suites=("$codename")
  [[ $codename == bookworm ]] || suites+=(bookworm)
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg

  # apt's options for one suite: a source list and package lists of the
  # script's own, and its download cache.
  apt_options_for() {
    local suite=$1
    mkdir -p "$apt_dir/$suite/lists/partial" "$apt_dir/cache/archives/partial"
    printf 'deb-src [signed-by=%s] http://deb.debian.org/debian %s main\n' "$keyring" "$suite" "$keyring" "$suite-updates" \
      >"$apt_dir/$suite/sources.list"
    apt_options=(-o "Dir::Etc::SourceList=$apt_dir/$suite/sources.list" -o Dir::Etc::SourceParts=/dev/null
      -o "Dir::State::Lists=$apt_dir/$suite/lists" -o "Dir::Cache=$apt_dir/cache")
    # apt's download user cannot enter a private cache directory; root
    # downloads itself instead of saying so on every run.
    if [[ $(id -u) -eq 0 ]]; then
      apt_options+=(-o APT::Sandbox::User=root)
    fi
  }

  # The newest version of the source package a suite lists, or nothing (run
  # in a subshell: the options it sets stay there).
  source_version() {
    apt_options_for "$1"
    quietly apt-get -q "${apt_options[@]}" update || return 0
    apt-cache "${apt_options[@]}" showsrc freeglut | sed -n 's/^Version: //p' | sort -V | tail -n 1
  }

  # The files of a build, and their digests recorded beside them: a cached
  # build is used only while each file is as it was built and none was added.
  manifest=.sha256
  build_files() {
    (cd "$1" && find . ! -name "$manifest*" ! -type d -print | LC_ALL=C sort)
  }
  record_digests() {
    build_files "$1" | (cd "$1" && xargs --delimiter='\n' sha256sum) >"$1/$manifest.new"
    mv "$1/$manifest.new" "$1/$manifest"
  }
  digests_match() {
    [[ -f $1/$manifest ]] || return 1
    [[ $(build_files "$1") == "$(sed 's/^[0-9a-f]*  //' "$1/$manifest")" ]] || return 1
    (cd "$1" && sha256sum --check --quiet --strict "$manifest" >/dev/null 2>&1)
  }

  # The compiler of the Windows row of cmake/platforms.txt, as the toolchain
  # file calls it.
  compiler=$(platform windows triplet)-gcc-posix
  if ! command -v "$compiler" >/dev/null; then
    echo "error: $compiler is missing; scripts/install-deps.sh windows installs it" >&2
    exit 1
  fi
  compiler_package=$(platform_list windows compiler | head -n 1)
  compiler_version=$("$compiler" -dumpversion)-$(dpkg-query -W -f='${Version}' "$compiler_package" 2>/dev/null || echo unknown)

  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  source_dir=
  for suite in "${suites[@]}"; do
    echo "== freeglut for Windows: looking up Debian's source package ($suite)" >&2
    version=$(source_version "$suite")
    if [[ -z $version ]]; then
      echo "   $suite lists no freeglut source package" >&2
      continue
    fi
    prefix=$cache/freeglut-$version-mingw64-gcc-$compiler_version
    if digests_match "$prefix"; then
      echo "== freeglut for Windows: $version, cached in $prefix" >&2
      echo "$prefix"
      exit 0
    fi
    if [[ -d $prefix ]]; then
      echo "   the build cached in $prefix is not as it was built (or has no digests); building it again" >&2
    fi
    echo "== freeglut for Windows: fetching freeglut $version ($suite)" >&2
    apt_options_for "$suite"
    rm -rf "${scratch:?}"/*
    if (cd "$scratch" && quietly apt-get -q "${apt_options[@]}" source "freeglut=$version"); then
      source_dir=$(find "$scratch" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' | head -n 1)
      break
    fi
    echo "   the archive did not serve freeglut $version's source package" >&2
  done
  if [[ -z $source_dir ]]; then
    echo "error: Debian's source package freeglut could not be fetched for ${suites[*]}" >&2
    exit 1
  fi

  echo "== freeglut for Windows: building $version with $compiler $compiler_version" >&2
  rm -rf "$prefix"
  # The static library only: no DLL to ship, no demos. Warnings are
  # freeglut's own and stay on the terminal unless the build fails.
  quietly cmake -S "$source_dir" -B "$scratch/build" -G Ninja --toolchain "$PWD/cmake/toolchains/Windows.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF \
    -DINSTALL_PDB=OFF
  quietly cmake --build "$scratch/build" -j 4
  quietly cmake --install "$scratch/build"
  record_digests "$prefix"
  echo "$prefix"
)
