#!/usr/bin/env bash
# One step of the Windows checks (tests/windows/CMakeLists.txt makes each a
# ctest test of its own, named for what it checks):
#   windows_check.sh BUILD STEP [ARGUMENT...]
# BUILD is the build folder the ctest run belongs to: the Windows builds go
# in BUILD/windows and BUILD/windows-core, and the checks' shared state (the
# packages, the Wine prefixes) in BUILD/tests/windows/work, which the steps
# named *-setup make and those named *-remove remove. Wine runs with
# WINEPREFIX, HOME and the XDG folders in a folder of the prefix's own there
# (the ctest environment sets them), so nothing it writes (menu entries,
# icons, its registry) reaches the user's home.
set -euo pipefail
build=$(realpath "$1")
step=$2
shift 2
cd "$(dirname "$0")/../.."
# shellcheck source=tests/support/checks.sh
source tests/support/checks.sh
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh
# shellcheck source=tests/windows/windows_resources.sh
source tests/windows/windows_resources.sh

work=$build/tests/windows/work
exe=$build/windows/app/morvane.exe
core_test=$build/windows-core/core_test.exe
# The Windows row of cmake/platforms.txt, which the toolchain file reads.
toolchain=$PWD/cmake/toolchains/Windows.cmake
triplet=$(platform windows triplet)
objdump=$triplet-objdump
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane'
vendor_key='HKLM\Software\The Morvane developers'
program_files="${WINEPREFIX:-}/drive_c/Program Files/Morvane"
# What one prefix's steps share: its snapshots of drive C:, its logs.
prefix_work=$(dirname "${WINEPREFIX:-$work/none/prefix}")

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# Passes when the command succeeds, else fails saying WHAT.
expect() {
  local what=$1
  shift
  "$@" || fail "$what"
}

# Runs a Wine command with a time limit; a Windows program that hangs may
# ignore SIGTERM, so SIGKILL, and the prefix's server ends what is left.
wine_within() {
  local seconds=$1 status=0
  shift
  timeout -s KILL "$seconds" "$@" || status=$?
  if [[ $status -eq 137 ]]; then
    echo "error: timed out after $seconds s: $*" >&2
    timeout -s KILL 30 wineserver -k 2>/dev/null || true
  fi
  return "$status"
}

# Runs a command with DISPLAY on a virtual X server of its own, which ends
# with it; Wine's programs want a display even when they show nothing.
with_own_display() {
  local displays xvfb status=0
  displays=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displays" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do
    [[ -s $displays ]] && break
    sleep 0.1
  done
  if [[ ! -s $displays ]]; then
    kill -KILL "$xvfb" 2>/dev/null || true
    rm -f "$displays"
    fail "Xvfb did not start"
  fi
  DISPLAY=:$(head -n 1 "$displays") "$@" || status=$?
  kill -KILL "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$displays"
  return "$status"
}

# Waits for what still runs in the prefix (an uninstaller that goes on from
# a copy of itself, say), so the next step finds it idle.
prefix_settles() {
  wine_within 120 wineserver --wait
}

# The uninstaller runs on from a copy of itself and returns at once, and
# the copy removes the folder last. On two loaded cores, with Wine 10, the
# copy twice removed nothing although the prefix then went idle; why is not
# known (it did not happen with the copy held stopped while the display
# went, nor under load on one core). So the display stays until the copy is
# done (the folder gone, within two minutes, and the prefix idle), and what
# the uninstaller and its copy write to stderr is kept, with the prefix's
# processes when the folder is still there, for the check to show.
uninstall_silently() {
  local log=$prefix_work/uninstall.log status=0
  WINEDEBUG=err+all wine_within 300 wine "$program_files/Uninstall.exe" /S 2>"$log" || status=$?
  echo "the uninstaller returned $status" >>"$log"
  for _ in $(seq 240); do
    [[ -e $program_files ]] || break
    sleep 0.5
  done
  if [[ -e $program_files ]]; then
    echo "the folder is still there after two minutes; the prefix's processes:" >>"$log"
    pgrep -a -f '\.exe|wineserver' >>"$log" 2>&1 || true
  fi
  prefix_settles || return
  return "$status"
}

# Aligned moves (vmovaps, vmovapd, vmovdqa, vmovdqa32/64) of ymm or zmm
# registers that address the stack or the frame.
aligned_stack_moves() {
  "$objdump" -d --no-show-raw-insn "$1" |
    grep -E '\svmov(aps|apd|dqa|dqa32|dqa64)\s' | grep -E '%[yz]mm' | grep -E '\(%(rsp|rbp)' || true
}

# Lists drive C: but Windows' own folder and the temporary files.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print | LC_ALL=C sort)
}

registry() {
  with_own_display wine_within 60 wine reg query "$1" 2>/dev/null | tr -d '\r'
}

# The installer's and the ZIP's paths, as the packaging step printed them.
installer() { sed -n 1p "$work/package/paths"; }
zip() { sed -n 2p "$work/package/paths"; }

case $step in
  build-setup)
    # The exe and the core's tests, with GoogleTest from Debian's sources;
    # the core's tests are listed when they run, not at build time under Wine.
    scripts/install-deps.sh windows
    freeglut=$(freeglut_windows | tail -n 1)
    echo "== windows: build ($build/windows)"
    cmake -S . -B "$build/windows" -G Ninja --toolchain "$toolchain" -DCMAKE_PREFIX_PATH="$freeglut" \
      -DMORVANE_WARNINGS_AS_ERRORS=ON >/dev/null
    cmake --build "$build/windows" -j 4
    echo "== windows: build the core's tests ($build/windows-core)"
    cmake -S tests/cross -B "$build/windows-core" -G Ninja --toolchain "$toolchain" \
      -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST -DMORVANE_WARNINGS_AS_ERRORS=ON >/dev/null
    cmake --build "$build/windows-core" -j 4
    ;;

  prefix-setup)
    # A fresh prefix and an empty HOME for Wine, both inside the work folder.
    rm -rf "$prefix_work"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    started=$SECONDS
    if ! with_own_display wine_within 300 wineboot --init >"$prefix_work/wineboot.log" 2>&1; then
      cat "$prefix_work/wineboot.log" >&2
      fail "wineboot --init"
    fi
    prefix_settles
    echo "the prefix booted in $((SECONDS - started)) s"
    ;;

  prefix-remove)
    if [[ -d ${WINEPREFIX:-} ]]; then
      timeout -s KILL 30 wineserver -k 2>/dev/null || true
    fi
    rm -rf "$prefix_work"
    ;;

  package-remove)
    rm -rf "$work/package" "$work/package-again"
    ;;

  stack-move-check-finds-aligned-spills | unaligned-move-option-leaves-no-aligned-stack-move)
    # The check itself, on a few instructions assembled here: it must find
    # the aligned spill and the aligned load from the frame and pass the
    # unaligned spill and the aligned moves elsewhere, and the assembler
    # option the build uses must turn the first into the second.
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    cat >"$scratch/moves.s" <<'EOF'
vmovaps %ymm6, 0x20(%rsp)
vmovdqa64 (%rbp), %zmm1
vmovups %ymm6, 0x20(%rsp)
vmovaps %ymm0, (%rax)
vmovaps %xmm6, 0x10(%rsp)
EOF
    "$triplet-as" -o "$scratch/moves.o" "$scratch/moves.s"
    "$triplet-as" -muse-unaligned-vector-move -o "$scratch/moves-unaligned.o" "$scratch/moves.s"
    if [[ $step == stack-move-check-finds-aligned-spills ]]; then
      found=$(aligned_stack_moves "$scratch/moves.o")
      printf '%s\n' "$found"
      [[ $(wc -l <<<"$found") -eq 2 ]] ||
        fail "the check finds an aligned ymm spill and an aligned zmm load from the frame, and nothing else"
    else
      found=$(aligned_stack_moves "$scratch/moves-unaligned.o")
      [[ -z $found ]] || fail "-muse-unaligned-vector-move leaves an aligned stack move: $found"
    fi
    ;;

  no-aligned-stack-move)
    program=$build/$1
    found=$(aligned_stack_moves "$program")
    [[ -z $found ]] || {
      printf '%s\n' "$found" | head -n 5 >&2
      fail "an aligned ymm or zmm move addresses the stack in $(basename "$program")"
    }
    ;;

  exe-needs-only-windows-dlls)
    dlls=$("$objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p')
    echo "${dlls//$'\n'/ }"
    ! grep -viE '^(advapi32|gdi32|kernel32|msvcrt|opengl32|user32|winmm)\.dll$' <<<"$dlls" ||
      fail "morvane.exe needs a DLL beyond Windows' own"
    ;;

  exe-is-a-gui-program)
    expect "morvane.exe is not a GUI program (it would open a console window)" \
      grep -qE '^Subsystem\s+0+2\s' <("$objdump" -p "$exe")
    ;;

  exe-version-info)
    check_version_info "$exe" "Morvane, Gray–Scott reaction–diffusion simulator"
    checks_end "morvane.exe's VERSIONINFO"
    ;;

  exe-manifest)
    check_manifest "$exe"
    checks_end "morvane.exe's manifest"
    ;;

  exe-icon-has-every-size)
    icon=$(mktemp)
    trap 'rm -f "$icon"' EXIT
    wrestool -x --type=group_icon --name=GLUT_ICON "$exe" >"$icon"
    sizes=$(icotool -l "$icon" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | paste -sd ' ')
    [[ $sizes == "16 24 32 48 64 128 256" ]] ||
      fail "morvane.exe's icon GLUT_ICON has the sizes '$sizes', not 16 to 256 pixels"
    ;;

  tidy)
    # clang-tidy on what only the Windows build compiles (the lint tests
    # leave it out), with that build's compile commands and mingw-w64's C++
    # headers, which clang does not find by itself.
    unit=$1
    cxx_headers=$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")/include/c++
    findings=$(clang-tidy -p "$build/windows" --quiet --extra-arg=-isystem"$cxx_headers" \
      --extra-arg=-isystem"$cxx_headers/$triplet" "$unit" 2>&1 | grep -E '(warning|error):' || true)
    [[ -z $findings ]] || {
      printf '%s\n' "$findings" >&2
      fail "clang-tidy finds something in $unit"
    }
    ;;

  core-tests)
    # With the kernels the table expects built for Windows. The whole
    # output goes to a file, which shows when a test fails.
    status=0
    MORVANE_EXPECTED_KERNELS=$(platform windows kernels) \
      with_own_display wine_within 900 wine "$core_test" >"$prefix_work/core-tests.log" 2>&1 || status=$?
    tr -d '\r' <"$prefix_work/core-tests.log" | grep -E '^\[ *(=+|PASSED|FAILED) *\]' || true
    if [[ $status -ne 0 ]]; then
      tr -d '\r' <"$prefix_work/core-tests.log" | grep -vE '^\[ *(RUN|OK) *\]' >&2
      fail "the core's tests under Wine exited with $status"
    fi
    prefix_settles
    ;;

  package-setup | package-again-setup)
    output=$work/package
    if [[ $step == package-again-setup ]]; then
      output=$work/package-again
      # Compiled anew, never from a compiler cache, so that the bytes
      # compared come from two compilations.
      export CCACHE_DISABLE=true
    fi
    rm -rf "$output"
    mkdir -p "$output"
    scripts/package.sh windows "$output" | tee "$output/package.log"
    tail -n 2 "$output/package.log" >"$output/paths"
    ;;

  same-bytes-packed-again)
    # installer or zip
    package=$("$1")
    cmp "$package" "$work/package-again/$(basename "$package")" ||
      fail "$(basename "$package") has other bytes when packed again"
    ;;

  installer-version-info)
    check_version_info "$(installer)" "Morvane $(project_version) Setup, Gray–Scott reaction–diffusion simulator"
    checks_end "the installer's VERSIONINFO"
    ;;

  zip-holds-the-exe-and-the-licence)
    name=$(basename "$(zip)" .zip)
    held=$(unzip -Z1 "$(zip)" | LC_ALL=C sort | paste -sd ' ')
    [[ $held == "$name/LICENSE.txt $name/morvane.exe" ]] ||
      fail "the ZIP holds '$held', not the exe and the licence in $name/"
    ;;

  install-setup)
    snapshot >"$prefix_work/before"
    with_own_display wine_within 300 wine "$(installer)" /S
    prefix_settles
    # The installer stays beside the prefix for the end-to-end cases that
    # run it again, which may come after the packages are removed.
    mkdir -p "$prefix_work/installer"
    cp "$(installer)" "$prefix_work/installer/"
    ;;

  installed-file)
    expect "the installer did not put $1 in Program Files\\Morvane" test -f "$program_files/$1"
    ;;

  installed-exe-is-the-zips)
    name=$(basename "$(zip)" .zip)
    expect "the installed exe is not the ZIP's" cmp <(unzip -p "$(zip)" "$name/morvane.exe") "$program_files/morvane.exe"
    ;;

  start-menu-folder)
    # As the README says: a Morvane folder with the program and its uninstaller.
    held=$(ls "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Morvane" 2>/dev/null |
      paste -sd ' ' || true)
    [[ $held == "Morvane.lnk Uninstall.lnk" ]] ||
      fail "the Start Menu's Morvane folder holds '$held', not Morvane.lnk and Uninstall.lnk"
    ;;

  add-remove-programs-entry)
    entry=$(registry "$uninstall_key" || true)
    printf '%s\n' "$entry"
    grep -qE 'DisplayName\s+REG_SZ\s+Morvane$' <<<"$entry" || fail "Add/Remove Programs does not list Morvane"
    ;;

  add-remove-programs-entry-names-the-uninstaller-and-icon)
    entry=$(registry "$uninstall_key" || true)
    grep -q 'UninstallString.*Uninstall.exe' <<<"$entry" || fail "the entry names no uninstaller: $entry"
    grep -q 'DisplayIcon.*morvane.exe' <<<"$entry" || fail "the entry names no icon: $entry"
    ;;

  add-remove-programs-entry-has-size-folder-home-page-and-no-change-or-repair)
    entry=$(registry "$uninstall_key" || true)
    printf '%s\n' "$entry"
    grep -qE 'EstimatedSize\s+REG_DWORD\s+0x[0-9a-f]+$' <<<"$entry" || fail "the entry gives no size"
    grep -E 'InstallLocation\s+REG_SZ\s' <<<"$entry" | grep -qF 'C:\Program Files\Morvane' ||
      fail "the entry gives no folder C:\Program Files\Morvane"
    grep -qE 'URLInfoAbout\s+REG_SZ\s+https://' <<<"$entry" || fail "the entry gives no home page"
    grep -qE 'NoModify\s+REG_DWORD\s+0x1$' <<<"$entry" || fail "the entry does not say it cannot be changed"
    grep -qE 'NoRepair\s+REG_DWORD\s+0x1$' <<<"$entry" || fail "the entry does not say it cannot be repaired"
    ;;

  installed-program-opens-its-window)
    # The end-to-end case that opens the window, looks at it and closes it,
    # on the installed exe; a filter that matched no test would pass unseen.
    e2e=$1
    said=$(MORVANE_WINDOWS_EXE="$program_files/morvane.exe" wine_within 300 "$e2e" \
      --gtest_filter=WineWindow.OpensItsFrameAtItsPlaceWithTheFieldAndTheOverlay 2>&1) || {
      printf '%s\n' "$said" >&2
      fail "the installed program"
    }
    [[ $said == *"[  PASSED  ] 1 test."* ]] || fail "the filter ran no test: $said"
    prefix_settles
    ;;

  with-the-installed-program)
    # Runs the command given (the installed program's and the installer's
    # end-to-end cases) with MORVANE_WINDOWS_EXE the installed exe and
    # MORVANE_WINDOWS_INSTALLER the installer the install ran, once there
    # is one (listing the cases needs neither).
    MORVANE_WINDOWS_EXE="$program_files/morvane.exe"
    MORVANE_WINDOWS_INSTALLER=$(find "$prefix_work/installer" -name '*.exe' 2>/dev/null | head -n 1 || true)
    export MORVANE_WINDOWS_EXE MORVANE_WINDOWS_INSTALLER
    exec "$@"
    ;;

  uninstall-setup)
    # Nothing the tests before started may still run: the uninstaller
    # refuses while Morvane does.
    prefix_settles
    with_own_display uninstall_silently
    snapshot >"$prefix_work/after"
    ;;

  uninstall-leaves-no-file)
    left=$(diff "$prefix_work/before" "$prefix_work/after" || true)
    [[ -z $left ]] || {
      printf '%s\n' "$left" >&2
      echo "--- the uninstaller's and its copy's stderr:" >&2
      cat "$prefix_work/uninstall.log" >&2 2>/dev/null || true
      fail "the uninstall leaves files or folders behind"
    }
    ;;

  uninstall-leaves-no-add-remove-programs-entry | uninstall-leaves-no-vendor-key)
    # The vendor's key, not only the installer's own below it.
    key=$uninstall_key
    [[ $step == uninstall-leaves-no-vendor-key ]] && key=$vendor_key
    if registry "$key" >/dev/null; then
      fail "the uninstall leaves $key"
    fi
    ;;

  *)
    echo "usage: $0 BUILD STEP [ARGUMENT...]; unknown step $step" >&2
    exit 2
    ;;
esac
