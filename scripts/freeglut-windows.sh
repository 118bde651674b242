#!/usr/bin/env bash
# Builds freeglut for 64-bit Windows as a static library, from Debian's
# source package of it, and prints the installation prefix (for
# CMAKE_PREFIX_PATH) on standard output, its progress on standard error:
#   scripts/freeglut-windows.sh
# The source comes through an apt configuration of the script's own (its
# own source list, package lists and cache), so the system's apt set-up is
# left alone. The result is kept in ${XDG_CACHE_HOME:-$HOME/.cache}/morvane,
# keyed by the freeglut version and the compiler's, with the SHA-256 of each
# of its files recorded when it was built, and built again when either
# version changes or the files are not those recorded. Needs the mingw-w64 compiler, CMake, Ninja and
# dpkg-dev (scripts/install-deps.sh windows installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh
# shellcheck source=scripts/lib/platforms.sh
source scripts/lib/platforms.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvane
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
  rm -rf "${work:?}"/*
  if (cd "$work" && quietly apt-get -q "${apt_options[@]}" source "freeglut=$version"); then
    source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' | head -n 1)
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
quietly cmake -S "$source_dir" -B "$work/build" -G Ninja --toolchain "$PWD/cmake/toolchains/Windows.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF \
  -DINSTALL_PDB=OFF
quietly cmake --build "$work/build" -j 4
quietly cmake --install "$work/build"
record_digests "$prefix"
echo "$prefix"
