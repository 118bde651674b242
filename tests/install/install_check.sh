#!/usr/bin/env bash
# One step of the checks of what installs (tests/install/CMakeLists.txt
# makes each a ctest test of its own, named for what it checks):
#   install_check.sh BUILD STEP [ARGUMENT...]
# BUILD is the build folder the ctest run belongs to, whose program, icon
# tool and end-to-end tests are used. The steps share BUILD/tests/install/work:
# destdir-setup installs the build there (cmake --install into a DESTDIR),
# deb-setup builds the Debian package with scripts/package.sh and unpacks
# it there, and the tree checks take either tree: destdir or unpacked.
set -euo pipefail
build=$(realpath "$1")
step=$2
shift 2
cd "$(dirname "$0")/../.."

work=$build/tests/install/work
id=io.github.morvane.Morvane
sizes=(16 24 32 48 64 128 256)
deb() { cat "$work/deb"; }

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# Passes when the command succeeds and prints nothing; otherwise fails
# saying WHAT, after what the command printed.
silently() {
  local what=$1 said
  shift
  if said=$("$@" 2>&1) && [[ -z $said ]]; then
    return 0
  fi
  printf '%s\n' "$said" >&2
  fail "$what"
}

# What rendering a manual page says on stderr, rendered as lintian does.
man_warnings() {
  { LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" >/dev/null; } 2>&1
}

case $step in
  destdir-setup)
    rm -rf "$work/destdir"
    mkdir -p "$work"
    DESTDIR="$work/destdir" cmake --install "$build" --prefix /usr >/dev/null
    ;;

  deb-setup)
    rm -rf "$work/package" "$work/unpacked"
    mkdir -p "$work"
    scripts/package.sh "$work/package" | tee "$work/package.log"
    tail -n 1 "$work/package.log" >"$work/deb"
    dpkg-deb -x "$(deb)" "$work/unpacked"
    ;;

  remove)
    rm -rf "$work"
    ;;

  files)
    root=$work/$1
    expected=(usr/bin/morvane "usr/share/applications/$id.desktop" usr/share/doc/morvane/changelog.gz
      usr/share/doc/morvane/copyright)
    for size in "${sizes[@]}"; do
      expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
    done
    expected+=(usr/share/man/man1/morvane.1.gz "usr/share/metainfo/$id.metainfo.xml")
    diff -u <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) \
      <(cd "$root" && find . -type f -printf '%P\n' | LC_ALL=C sort) >&2 ||
      fail "the files installed are not those expected (- expected, + found)"
    ;;

  desktop-entry)
    silently "desktop-file-validate rejects the menu entry" \
      desktop-file-validate "$work/$1/usr/share/applications/$id.desktop"
    ;;

  appstream)
    appstreamcli validate --no-net "$work/$1/usr/share/metainfo/$id.metainfo.xml" ||
      fail "appstreamcli validate --no-net rejects the metadata"
    ;;

  manual-page)
    silently "the manual page renders with a warning" man_warnings "$work/$1/usr/share/man/man1/morvane.1.gz"
    ;;

  icons)
    for size in "${sizes[@]}"; do
      icon="$work/$1/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
      file "$icon" | grep -qF "PNG image data, $size x $size, 8-bit/color RGBA" ||
        fail "$(file "$icon") is not an RGBA PNG of $size x $size"
    done
    ;;

  program-opens-and-closes)
    # The end-to-end tests that open the window, look at it and close it, on
    # the installed program; a filter that matched no test would pass unseen.
    filter='MorvaneWindow.OpensTitledAtItsPlaceAndSize:MorvaneWindow.ShowsTheSeedInRedWithTheOverlayUpperLeftAndNoBlue'
    filter+=':MorvaneWindow.WindowManagerCloseEndsTheProgramWithStatusZero'
    said=$(MORVANE_E2E_BINARY=$work/$1/usr/bin/morvane "$build/tests/window_e2e_test" --gtest_filter="$filter" 2>&1) || {
      printf '%s\n' "$said" >&2
      fail "the installed program's end-to-end tests"
    }
    [[ $said == *"[  PASSED  ] 3 tests."* ]] || fail "the filter did not run the 3 tests: $said"
    ;;

  icons-are-what-the-model-draws)
    drawn=$(mktemp -d)
    trap 'rm -rf "$drawn"' EXIT
    "$build/tools/icon/morvane_icon" "$drawn" "$id" >/dev/null
    diff -r data/icons/hicolor "$drawn" || fail "the committed icons are not what scripts/pictures.sh icon draws"
    ;;

  version-is-the-changelogs)
    version=$(dpkg-deb -f "$(deb)" Version)
    [[ $version == "$(dpkg-parsechangelog -l data/changelog -S Version)" ]] ||
      fail "the package version $version is not the changelog's latest"
    ;;

  version-is-the-latest-release)
    version=$(dpkg-deb -f "$(deb)" Version)
    grep -m 1 -o '<release version="[^"]*"' "data/$id.metainfo.xml" | grep -qF "\"$version\"" ||
      fail "the package version $version is not the latest release in the AppStream metadata"
    ;;

  dependencies-computed)
    depends=$(dpkg-deb -f "$(deb)" Depends)
    echo "Depends: $depends"
    [[ $depends == *libglut* ]] || fail "the dependencies are not computed: freeglut's is not among them"
    ;;

  program-stripped)
    file "$work/unpacked/usr/bin/morvane" | grep -q ', stripped' || fail "the packaged program is not stripped"
    ;;

  compressed)
    kind=$(file "$work/unpacked/$1")
    [[ $kind == *"gzip compressed data, max compression"* && $kind != *"was \""* && $kind != *"last modified"* ]] ||
      fail "$1 is not compressed with gzip -n -9 (no name, no time stamp): $kind"
    ;;

  lintian)
    # lintian says nothing of the package, not even a pedantic note. It
    # warns when run as root, which says nothing about the package.
    echo "lintian $(lintian --version | grep -o '[0-9][0-9.]*' | head -n 1)"
    status=0
    said=$(lintian --fail-on error,warning,info,pedantic --display-info --pedantic "$(deb)" 2>&1) || status=$?
    said=$(grep -v 'running with root privileges' <<<"$said" || true)
    [[ $status -eq 0 && -z $said ]] || {
      printf '%s\n' "$said" >&2
      fail "lintian has something to say about the package"
    }
    ;;

  *)
    echo "usage: $0 BUILD STEP [ARGUMENT...]; unknown step $step" >&2
    exit 2
    ;;
esac
