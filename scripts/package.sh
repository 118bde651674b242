#!/usr/bin/env bash
# Builds the Debian package of the last commit from a fresh clone, with
# CPack's DEB generator, and prints the path of the .deb as its last line:
#   scripts/package.sh [OUTPUT-DIRECTORY]     (default build/package)
# The program is compiled optimised, with the hardening flags Debian builds
# its own packages with (dpkg-buildflags), and stripped; dpkg-shlibdeps
# computes the dependencies. Install it with
#   sudo apt-get install ./build/package/morvane_*.deb
#   scripts/package.sh windows [OUTPUT-DIRECTORY]
# builds the Windows installer and ZIP instead (scripts/package-windows.sh).
set -euo pipefail
case "${1:-}" in
  windows)
    shift
    exec "$(dirname "$0")/package-windows.sh" "$@"
    ;;
esac
# A directory given is taken from where the script is called.
output=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/.."
output=${output:-$PWD/build/package}
# shellcheck source=scripts/lib/quietly.sh
source scripts/lib/quietly.sh

scripts/install-deps.sh package

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "note: packaging the last commit $(git rev-parse --short HEAD); uncommitted changes are left out"
fi

echo "== package: cloning $(git rev-parse --short HEAD) into a fresh directory"
git clone --quiet --no-hardlinks "$PWD" "$work/source"
git -C "$work/source" checkout --quiet --detach "$(git rev-parse HEAD)"

echo "== package: configuring the program alone, optimised"
cd "$work/source"
# Debian's hardening flags: stack protector, fortified functions, a
# read-only relocation table bound at load. None changes the model's
# floating-point arithmetic; the build's -O3 and -ffp-contract=off follow
# them on the command line.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
quietly cmake --preset program

echo "== package: building"
# Everything the program configuration holds: the program, and the
# compressed manual page and changelog that install beside it.
cmake --build build/program

echo "== package: making the .deb"
(cd build/program && quietly cpack -G DEB)
debs=(build/program/morvane_*.deb)
mkdir -p "$output"
cp "${debs[@]}" "$output/"
echo "$output/$(basename "${debs[0]}")"
