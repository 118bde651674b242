#!/usr/bin/env bash
# Builds freeglut for 64-bit Windows as a static library, from Debian's
# source package of it, and prints the installation prefix (for
# CMAKE_PREFIX_PATH) on standard output, its progress on standard error:
#   scripts/freeglut-windows.sh
# The source comes through an apt configuration of the script's own (its
# own source list, package lists and cache), so the system's apt set-up is
# left alone. The result is kept in ${XDG_CACHE_HOME:-$HOME/.cache}/morvane,
# keyed by the freeglut version and the compiler's, and built again only
# when either changes. Needs the mingw-w64 compiler, CMake, Ninja and
# dpkg-dev (scripts/install-deps.sh windows installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/quietly.sh
source scripts/lib/quietly.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvane
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"

# deb-src lines for the release this machine runs, from the same archive.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename-updates main
EOF
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
# apt's download user cannot enter a private cache directory; root downloads
# itself instead of saying so on every run.
[[ $(id -u) -eq 0 ]] && apt_options+=(-o APT::Sandbox::User=root)

echo "== freeglut for Windows: looking up Debian's source package ($codename)" >&2
quietly apt-get -q "${apt_options[@]}" update
version=$(apt-cache "${apt_options[@]}" showsrc freeglut | sed -n 's/^Version: //p' | sort -V | tail -n 1)
if [[ -z $version ]]; then
  echo "error: Debian's source package freeglut was not found for $codename" >&2
  exit 1
fi

compiler=x86_64-w64-mingw32-gcc-posix
if ! command -v "$compiler" >/dev/null; then
  echo "error: $compiler is missing; scripts/install-deps.sh windows installs it" >&2
  exit 1
fi
compiler_version=$("$compiler" -dumpversion)-$(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix 2>/dev/null || echo unknown)
prefix=$cache/freeglut-$version-mingw64-gcc-$compiler_version
if [[ -f $prefix/.complete ]]; then
  echo "== freeglut for Windows: $version, cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== freeglut for Windows: fetching freeglut $version" >&2
(cd "$work" && quietly apt-get -q "${apt_options[@]}" source "freeglut=$version")
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' | head -n 1)

echo "== freeglut for Windows: building $version with $compiler $compiler_version" >&2
rm -rf "$prefix"
# The static library only: no DLL to ship, no demos. Warnings are
# freeglut's own and stay on the terminal unless the build fails.
quietly cmake -S "$source_dir" -B "$work/build" -G Ninja --toolchain "$PWD/cmake/x86_64-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF \
  -DINSTALL_PDB=OFF
quietly cmake --build "$work/build" -j 4
quietly cmake --install "$work/build"
touch "$prefix/.complete"
echo "$prefix"
