#!/usr/bin/env bash
# Tests what is installed. Installs the optimised build into a temporary
# DESTDIR and checks what landed there: the file list, the desktop entry,
# the AppStream metadata and the manual page with their validators, the
# icons at their sizes, and the installed program started in the
# end-to-end harness (its window appears, and the close request ends it
# with status 0). Then builds the Debian package with scripts/package.sh
# and checks its file list, dependencies, compression and lintian verdict,
# and its own files and program the same way. Needs build/release built,
# as scripts/test.sh leaves it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
for needed in "$build/tests/window_e2e_test" "$build/tools/icon/morvane_icon" "$build/app/morvane"; do
  if [[ ! -x $needed ]]; then
    echo "error: $needed is missing; build first: cmake --preset release && cmake --build --preset release" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=scripts/lib/checks.sh
source scripts/lib/checks.sh
# Runs a command quietly; yes if it succeeds and printed nothing, and
# otherwise no, with what it printed shown.
silent() {
  local said
  if said=$("$@" 2>&1) && [[ -z $said ]]; then
    echo yes
  else
    printf '%s\n' "$said" >&2
    echo no
  fi
}
succeeds() {
  local said
  if said=$("$@" 2>&1); then
    echo yes
  else
    printf '%s\n' "$said" >&2
    echo no
  fi
}

# What rendering a manual page says on stderr, rendered as lintian does.
man_warnings() {
  { LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" >/dev/null; } 2>&1
}

id=io.github.morvane.Morvane
sizes=(16 24 32 48 64 128 256)
expected=(usr/bin/morvane
  "usr/share/applications/$id.desktop"
  usr/share/doc/morvane/changelog.gz
  usr/share/doc/morvane/copyright)
for size in "${sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
expected+=(usr/share/man/man1/morvane.1.gz "usr/share/metainfo/$id.metainfo.xml")
printf '%s\n' "${expected[@]}" | LC_ALL=C sort >"$work/expected-files"

# The end-to-end tests that open the window, look at it and close it.
e2e_filter='MorvaneWindow.OpensTitledAtItsPlaceAndSize:MorvaneWindow.ShowsTheSeedInRedWithTheOverlayUpperLeftAndNoBlue'
e2e_filter+=':MorvaneWindow.WindowManagerCloseEndsTheProgramWithStatusZero'
e2e_count=3

# Whether the end-to-end tests above all ran, and passed, on the program
# at the given path. A filter that matched no test would pass unseen.
e2e_passes() {
  local said
  if said=$(MORVANE_E2E_BINARY=$1 "$build/tests/window_e2e_test" --gtest_filter="$e2e_filter" 2>&1) &&
    [[ $said == *"[  PASSED  ] $e2e_count tests."* ]]; then
    echo yes
  else
    printf '%s\n' "$said" >&2
    echo no
  fi
}

# check_tree WHAT ROOT: the files under ROOT (a prefix of /usr below it),
# validated, and its program run.
check_tree() {
  local what=$1 root=$2
  (cd "$root" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$work/files"
  if diff -u "$work/expected-files" "$work/files" >"$work/files.diff"; then
    check "$what: the files expected, and no others" yes
  else
    check "$what: the files expected, and no others" no
    cat "$work/files.diff" >&2
  fi
  check "$what: desktop-file-validate accepts the menu entry" \
    "$(silent desktop-file-validate "$root/usr/share/applications/$id.desktop")"
  check "$what: appstreamcli validate --no-net accepts the metadata" \
    "$(succeeds appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml")"
  check "$what: the manual page renders without a warning" \
    "$(silent man_warnings "$root/usr/share/man/man1/morvane.1.gz")"
  local size icon sized=yes
  for size in "${sizes[@]}"; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    if ! file "$icon" | grep -qF "PNG image data, $size x $size, 8-bit/color RGBA"; then
      file "$icon" >&2
      sized=no
    fi
  done
  check "$what: each icon is an RGBA PNG of its size" "$sized"
  check "$what: the program opens its window and ends with status 0 when it is closed" \
    "$(e2e_passes "$root/usr/bin/morvane")"
}

echo "== install: into a temporary DESTDIR"
DESTDIR="$work/destdir" cmake --install "$build" --prefix /usr >/dev/null
check_tree "cmake --install" "$work/destdir"

echo "== install: the icons are what the model draws"
"$build/tools/icon/morvane_icon" "$work/icons" "$id" >/dev/null
check "the committed icons are what scripts/icon.sh draws, byte for byte" \
  "$(succeeds diff -r data/icons/hicolor "$work/icons")"

echo "== install: the Debian package"
scripts/package.sh "$work/package" | tee "$work/package.log"
deb=$(tail -n 1 "$work/package.log")
version=$(dpkg-deb -f "$deb" Version)
check "the package version is the changelog's latest" \
  "$([[ $version == "$(dpkg-parsechangelog -l data/changelog -S Version)" ]] && echo yes || echo no)"
check "the package version is the latest release in the AppStream metadata" \
  "$(grep -m 1 -o '<release version="[^"]*"' "data/$id.metainfo.xml" | grep -qF "\"$version\"" && echo yes || echo no)"
check "the dependencies are computed, freeglut's among them" \
  "$(dpkg-deb -f "$deb" Depends | grep -q 'libglut' && echo yes || echo no)"
dpkg-deb -x "$deb" "$work/unpacked"
check "the packaged program is stripped" \
  "$(file "$work/unpacked/usr/bin/morvane" | grep -q ', stripped' && echo yes || echo no)"
for compressed in usr/share/man/man1/morvane.1.gz usr/share/doc/morvane/changelog.gz; do
  kind=$(file "$work/unpacked/$compressed")
  check "$compressed is compressed with gzip -n -9 (no name, no time stamp)" \
    "$([[ $kind == *"gzip compressed data, max compression"* && $kind != *"was \""* &&
      $kind != *"last modified"* ]] && echo yes || echo no)"
done
# lintian says nothing of the package, not even a pedantic note. It warns
# when run as root, which says nothing about the package.
lintian --fail-on error,warning,info,pedantic --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 &&
  verdict=yes || verdict=no
if grep -v 'running with root privileges' "$work/lintian.log" >&2; then
  verdict=no
fi
check "lintian $(lintian --version | grep -o '[0-9][0-9.]*' | head -n 1) is silent about the package" "$verdict"
check_tree "the package" "$work/unpacked"

checks_end "install checks"
