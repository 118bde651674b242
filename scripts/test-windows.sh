#!/usr/bin/env bash
# Tests the Windows build under Wine, in a fresh Wine prefix and a virtual
# X server of the run's own:
#   - morvane.exe and the core's tests cross-built with mingw-w64, and no
#     aligned move of a 32- or 64-byte vector register to or from the stack
#     in either (Windows aligns the stack to 16 bytes only);
#   - the core's tests under Wine, bit for bit against the reference;
#   - the exe's window, keys, drag, close and refusals, at a console and
#     started as the Start Menu starts it (tests/windows);
#   - the exe's and the installer's VERSIONINFO, the exe's manifest
#     (scripts/lib/windows-resources.sh);
#   - the installer and the ZIP from scripts/package.sh windows, the same
#     bytes twice; the silent install and its Add/Remove entry, the
#     installed program started, the uninstaller and the installer refusing
#     while it runs, the installer again by hand up to its finish page's
#     "Run Morvane", and the silent uninstall leaving nothing behind.
# Needs build/release's wine_window_test, as scripts/test.sh leaves it.
#   scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/checks.sh
source scripts/lib/checks.sh
# shellcheck source=scripts/lib/platforms.sh
source scripts/lib/platforms.sh
# shellcheck source=scripts/lib/windows-resources.sh
source scripts/lib/windows-resources.sh

scripts/install-deps.sh windows
freeglut=$(scripts/freeglut-windows.sh | tail -n 1)

e2e=build/release/tests/wine_window_test
if [[ ! -x $e2e ]]; then
  echo "error: $e2e is missing; build first: cmake --preset release && cmake --build --preset release" >&2
  exit 1
fi
# The Windows row of cmake/platforms.txt, which the toolchain file reads.
toolchain=$PWD/cmake/toolchains/Windows.cmake
triplet=$(platform windows triplet)
objdump=$triplet-objdump

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No prompt to install Wine's Mono and Gecko, which nothing here uses.
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb=
cleanup() {
  # Whatever Wine still runs in this prefix ends with its server.
  if [[ -d $WINEPREFIX ]]; then
    timeout -s KILL 30 wineserver -k 2>/dev/null || true
  fi
  if [[ -n $xvfb ]]; then
    kill -KILL "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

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

echo "== windows: a fresh Wine prefix on a virtual X server of its own"
# Xvfb picks a free display number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1400x1400x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
disown "$xvfb"
for _ in $(seq 300); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
if [[ ! -s $work/display ]]; then
  echo "error: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
started=$SECONDS
# Booting the prefix takes a while; the builds go on meanwhile.
wine_within 300 wineboot --init >"$work/wineboot.log" 2>&1 &
wineboot=$!

echo "== windows: build (build/windows)"
cmake -S . -B build/windows -G Ninja --toolchain "$toolchain" -DCMAKE_PREFIX_PATH="$freeglut" \
  -DMORVANE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/windows -j 4
exe=$PWD/build/windows/app/morvane.exe

# The core and its tests alone, with GoogleTest from Debian's sources; the
# tests are listed when they run, not at build time under Wine.
echo "== windows: build the core's tests (build/windows-core)"
cmake -S tests/cross -B build/windows-core -G Ninja --toolchain "$toolchain" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST -DMORVANE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/windows-core -j 4
core_test=$PWD/build/windows-core/core_test.exe

echo "== windows: aligned vector moves on the stack"
# Aligned moves (vmovaps, vmovapd, vmovdqa, vmovdqa32/64) of ymm or zmm
# registers that address the stack or the frame.
aligned_stack_moves() {
  "$objdump" -d --no-show-raw-insn "$1" |
    grep -E '\svmov(aps|apd|dqa|dqa32|dqa64)\s' | grep -E '%[yz]mm' | grep -E '\(%(rsp|rbp)' || true
}
# The check itself, on a few instructions assembled here: it must find the
# aligned spill and pass the unaligned one and the aligned move elsewhere,
# and the assembler option the build uses must turn the first into the second.
cat >"$work/moves.s" <<'EOF'
vmovaps %ymm6, 0x20(%rsp)
vmovdqa64 (%rbp), %zmm1
vmovups %ymm6, 0x20(%rsp)
vmovaps %ymm0, (%rax)
vmovaps %xmm6, 0x10(%rsp)
EOF
"$triplet-as" -o "$work/moves.o" "$work/moves.s"
"$triplet-as" -muse-unaligned-vector-move -o "$work/moves-unaligned.o" "$work/moves.s"
check "the check finds an aligned ymm spill and an aligned zmm load from the frame, and nothing else" \
  "$([[ $(aligned_stack_moves "$work/moves.o" | wc -l) -eq 2 ]] && echo yes || echo no)"
check "-muse-unaligned-vector-move leaves no aligned stack move" \
  "$([[ -z $(aligned_stack_moves "$work/moves-unaligned.o") ]] && echo yes || echo no)"
for program in "$exe" "$core_test"; do
  found=$(aligned_stack_moves "$program")
  [[ -n $found ]] && printf '%s\n' "$found" | head -n 5 >&2
  check "no aligned ymm or zmm move addresses the stack in $(basename "$program")" \
    "$([[ -z $found ]] && echo yes || echo no)"
done
dlls=$("$objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p')
check "morvane.exe needs no DLL beyond Windows' own (${dlls//$'\n'/ })" \
  "$(grep -qviE '^(advapi32|gdi32|kernel32|msvcrt|opengl32|user32|winmm)\.dll$' <<<"$dlls" && echo no || echo yes)"

check "morvane.exe is a GUI program, which opens no console window" \
  "$("$objdump" -p "$exe" | grep -E '^Subsystem\s+0+2\s' >/dev/null && echo yes || echo no)"
wrestool -x --type=group_icon --name=GLUT_ICON "$exe" >"$work/icon.ico"
icon_sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p')
check "morvane.exe's icon GLUT_ICON has the model's icon at 16 to 256 pixels" \
  "$([[ $(echo $icon_sizes) == "16 24 32 48 64 128 256" ]] && echo yes || echo no)"
check_version_info "$exe" "Morvane, Gray–Scott reaction–diffusion simulator"
check_manifest "$exe"

# clang-tidy on what only the Windows build compiles (scripts/lint.sh
# leaves it out), with that build's compile commands and mingw-w64's C++
# headers, which clang does not find by itself.
mapfile -t windows_units < <(git ls-files '*_windows.cpp')
cxx_headers=$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")/include/c++
for unit in "${windows_units[@]}"; do
  findings=$(clang-tidy -p build/windows --quiet --extra-arg=-isystem"$cxx_headers" \
    --extra-arg=-isystem"$cxx_headers/$triplet" "$unit" 2>&1 | grep -E '(warning|error):' || true)
  [[ -n $findings ]] && printf '%s\n' "$findings" >&2
  check "clang-tidy finds nothing in $unit" "$([[ -z $findings ]] && echo yes || echo no)"
done

if ! wait "$wineboot"; then
  cat "$work/wineboot.log" >&2
  echo "error: wineboot failed" >&2
  exit 1
fi
echo "   the prefix booted in $((SECONDS - started)) s"

echo "== windows: the core's tests under Wine"
# With the kernels the table expects built for Windows.
MORVANE_EXPECTED_KERNELS=$(platform windows kernels) wine_within 900 wine "$core_test" | tr -d '\r' | grep -E '^\[ *(=+|PASSED|FAILED) *\]'

echo "== windows: end-to-end tests of morvane.exe under Wine"
# The installed program's own tests run once it is installed, below.
MORVANE_WINDOWS_EXE=$exe wine_within 900 "$e2e" --gtest_filter=-Table/WineInstalled.*:WineInstaller.*

echo "== windows: packages"
scripts/package.sh windows "$work/package" | tee "$work/package.log"
installer=$(tail -n 2 "$work/package.log" | head -n 1)
zip=$(tail -n 1 "$work/package.log")
mkdir "$work/again"
cp "$installer" "$zip" "$work/again/"
scripts/package.sh windows "$work/package" >/dev/null
for package in "$installer" "$zip"; do
  check "$(basename "$package") has the same bytes when packed again" \
    "$(cmp -s "$package" "$work/again/$(basename "$package")" && echo yes || echo no)"
done
name=$(basename "$zip" .zip)
check_version_info "$installer" "Morvane $(project_version) Setup, Gray–Scott reaction–diffusion simulator"
check "the ZIP holds the exe and the licence in $name/" \
  "$([[ $(unzip -Z1 "$zip" | sort | tr '\n' ' ') == "$name/LICENSE.txt $name/morvane.exe " ]] && echo yes || echo no)"

echo "== windows: the installer, silently"
drive_c=$WINEPREFIX/drive_c
snapshot() { (cd "$drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print | sort); }
snapshot >"$work/before"
wine_within 300 wine "$installer" /S
wine_within 120 wineserver --wait
folder=$drive_c/Program\ Files/Morvane
menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Morvane
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane'
for file in morvane.exe LICENSE.txt Uninstall.exe; do
  check "the installer put $file in Program Files\\Morvane" "$([[ -f $folder/$file ]] && echo yes || echo no)"
done
check "the installed exe is the ZIP's" \
  "$(unzip -p "$zip" "$name/morvane.exe" | cmp -s - "$folder/morvane.exe" && echo yes || echo no)"
check "the Start Menu has a Morvane folder holding Morvane and Uninstall, as the README says" \
  "$([[ $(ls "$menu" 2>/dev/null | tr '\n' ' ') == "Morvane.lnk Uninstall.lnk " ]] && echo yes || echo no)"
registry=$(wine_within 60 wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' || true)
check "Add/Remove Programs lists Morvane" "$(grep -qE 'DisplayName\s+REG_SZ\s+Morvane$' <<<"$registry" && echo yes || echo no)"
check "its entry has the uninstaller and the icon" \
  "$(grep -q 'UninstallString.*Uninstall.exe' <<<"$registry" && grep -q 'DisplayIcon.*morvane.exe' <<<"$registry" &&
    echo yes || echo no)"
check "its entry has the size, the folder and the home page, and says it can be neither changed nor repaired" \
  "$(grep -qE 'EstimatedSize\s+REG_DWORD\s+0x[0-9a-f]+$' <<<"$registry" &&
    grep -qF 'C:\Program Files\Morvane' <<<"$(grep InstallLocation <<<"$registry")" &&
    grep -qE 'URLInfoAbout\s+REG_SZ\s+https://' <<<"$registry" &&
    grep -qE 'NoModify\s+REG_DWORD\s+0x1$' <<<"$registry" && grep -qE 'NoRepair\s+REG_DWORD\s+0x1$' <<<"$registry" &&
    echo yes || echo no)"

echo "== windows: the installed program"
MORVANE_WINDOWS_EXE="$folder/morvane.exe" MORVANE_WINDOWS_INSTALLER=$installer wine_within 300 "$e2e" \
  --gtest_filter=WineWindow.OpensItsFrameAtItsPlaceWithTheFieldAndTheOverlay:Table/WineInstalled.*:WineInstaller.*

echo "== windows: the uninstaller, silently"
wine_within 300 wine "$folder/Uninstall.exe" /S
# The uninstaller runs on from a copy of itself and returns at once.
wine_within 120 wineserver --wait
snapshot >"$work/after"
left=$(diff "$work/before" "$work/after" || true)
[[ -n $left ]] && printf '%s\n' "$left" >&2
check "the uninstall leaves no file or folder behind" "$([[ -z $left ]] && echo yes || echo no)"
check "nor the Add/Remove Programs entry" \
  "$(wine_within 60 wine reg query "$uninstall_key" >/dev/null 2>&1 && echo no || echo yes)"
check "nor the installer's own registry key, nor the vendor's above it" \
  "$(wine_within 60 wine reg query 'HKLM\Software\The Morvane developers' >/dev/null 2>&1 && echo no || echo yes)"

checks_end "windows"
echo "   under Wine in $((SECONDS - started)) s"
