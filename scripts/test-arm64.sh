#!/usr/bin/env bash
# Tests the arm64 package without touching this machine's own packages. In
# a Debian 12 root with the arm64 architecture added, from a clone of the
# last commit:
# - scripts/package.sh arm64 cross-builds morvane_<version>_arm64.deb,
#   lintian checks it, and apt installs it in the root;
# - the installed /usr/bin/morvane runs under qemu-aarch64 in the root with
#   the root's arm64 libraries alone, driven by this build's end-to-end
#   tests on their own Xvfb displays: the window opens at 600 x 600, keys
#   change the overlay's rates, a drag clears a band, the window manager's
#   close ends it with status 0, and after an exact number of ticks the
#   field it uploads is the core's own run of those ticks, bit for bit.
# The tests kill the emulated program with SIGKILL when it overstays, since
# a hung emulated program may ignore SIGTERM. Every mount made is undone on
# the way out, failed or not.
#   scripts/test-arm64.sh      (leaves the package it tested in build/arm64/)
# The root is made once and kept (scripts/lib/debian-root.sh says where
# and for how long); each run unpacks it afresh and removes it afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/checks.sh
source scripts/lib/checks.sh
# shellcheck source=scripts/lib/quietly.sh
source scripts/lib/quietly.sh
# shellcheck source=scripts/lib/platforms.sh
source scripts/lib/platforms.sh
triplet=$(platform arm64 triplet)

if [[ $(id -u) -ne 0 ]]; then
  echo "error: making the Debian root and running programs in it (chroot, mount) needs root" >&2
  exit 1
fi
scripts/install-deps.sh test

build=build/release
echo "== arm64: the end-to-end tests of this machine's build ($build)"
quietly cmake --preset release
quietly cmake --build --preset release --target window_e2e_test tick_limit_e2e_test

# What the root holds: the build machine's tools and the cross compiler,
# the arm64 libraries and pkg-config through multiarch, lintian, and
# qemu-user to run arm64 programs (without qemu-user-binfmt, so nothing is
# registered with the kernel), as the arm64 row of cmake/platforms.txt
# names them.
packages=(cmake ninja-build $(platform_list arm64 compiler) dpkg-dev file git lintian
  $(platform_list arm64 emulator-packages))
for library in $(platform_list arm64 libraries); do
  packages+=("$library:arm64")
done
# This machine's architectures, which must stay as they are.
host_arches=$(dpkg --print-architecture && dpkg --print-foreign-architectures)
# shellcheck source=scripts/lib/debian-root.sh
source scripts/lib/debian-root.sh
# The root apart from the work folder: the folder goes first at the end,
# while the root's mounts are still there.
work=$(mktemp -d)
debian_root_at_exit "rm -rf '$work'"
root=$(mktemp -d)
echo "== arm64: a Debian 12 root with arm64 added ($root)"
debian_root_create "$root" bookworm amd64,arm64 "$(
  IFS=,
  echo "${packages[*]}"
)"
debian_root_mount "$root"
# The tests' files (the shim's report and field, morvane's stderr) at the
# same path inside the root as outside it. debian_root_remove undoes this
# mount with the others.
mkdir -p "$work/tests"
debian_root_bind "$root" "$work/tests"
in_root() { debian_root_run "$root" "$@"; }
debian_root_clone "$root" /src

echo "== arm64: scripts/package.sh arm64 in the root"
in_root git config --global --add safe.directory '*'
in_root -C /src scripts/package.sh arm64 /out | tee "$work/package.log"
deb=$(tail -n 1 "$work/package.log")
check "the package is $(basename "$deb"), for arm64" \
  "$([[ $deb == /out/morvane_*_arm64.deb && $(dpkg-deb -f "$root$deb" Architecture) == arm64 ]] && echo yes || echo no)"
depends=$(dpkg-deb -f "$root$deb" Depends)
check "its dependencies are computed from the arm64 libraries: $depends" \
  "$([[ $depends == *libglut3.12* && $depends == *libc6* && $depends != *cross* ]] && echo yes || echo no)"
# Kept for installing on a device.
mkdir -p build/arm64
cp "$root$deb" build/arm64/
dpkg-deb -x "$root$deb" "$work/unpacked"
check "its program is an arm64 one, stripped" \
  "$(file "$work/unpacked/usr/bin/morvane" | grep -q 'ARM aarch64.*, stripped' && echo yes || echo no)"
in_root lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 && verdict=yes || verdict=no
grep -v 'running with root privileges' "$work/lintian.log" >&2 || true
# Silent: not even an informational tag.
check "lintian finds nothing to report" \
  "$([[ $verdict == yes ]] && ! grep -qv 'running with root privileges' "$work/lintian.log" && echo yes || echo no)"
{ in_root apt-get update -qq && in_root apt-get install -y -qq "$deb"; } >"$work/apt.log" 2>&1 && installed=yes ||
  installed=no
[[ $installed == yes ]] || cat "$work/apt.log" >&2
check "apt installs it in the root" "$installed"

echo "== arm64: the tick-limit shim, cross-built for the program"
# The same library as tools/ builds for this machine's tests, compiled for
# arm64 in the root, where the arm64 GL and X11 libraries are.
shim=/src/tick_limit_shim.so
in_root "$triplet-g++" -std=c++20 -O2 -fPIC -shared -Wall -Wextra -Werror -I/src/app -I/src/simulation \
  /src/tools/tick_limit_shim.cpp -o "$shim" -lGL -lX11 -ldl

echo "== arm64: the installed morvane under qemu-aarch64, in the root"
# The command the tests start runs the program in the root with the
# emulator line the toolchain file gives there, where the arm64 C library
# is installed through multiarch: qemu-aarch64 with the root's arm64
# loader and libraries alone.
cat >"$root/src/emulator.cmake" <<'EOF'
cmake_minimum_required(VERSION 3.25)
set(MORVANE_PLATFORM arm64)
include(/src/cmake/toolchains/Linux.cmake)
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " line)
message("${line}")
EOF
emulator=$(in_root cmake -P /src/emulator.cmake 2>&1)
echo "emulator: $emulator"
cat >"$work/morvane-arm64" <<EOF
#!/bin/sh
exec chroot "$root" $emulator /usr/bin/morvane "\$@"
EOF
chmod +x "$work/morvane-arm64"
# Whether the end-to-end tests given ran, at least one, and passed.
e2e() {
  local said
  if said=$(TEST_TMPDIR=$work/tests/ MORVANE_E2E_BINARY=$work/morvane-arm64 MORVANE_E2E_TICK_LIMIT_SHIM=$shim "$@" 2>&1) &&
    [[ $said == *"[  PASSED  ] "[1-9]* && $said != *"[  SKIPPED ]"* ]]; then
    echo yes
  else
    printf '%s\n' "$said" >&2
    echo no
  fi
}
for test in OpensTitledAtItsPlaceAndSize OverlayFollowsTheBoundKeysOnly DragClearsABandOfThePattern \
  WindowManagerCloseEndsTheProgramWithStatusZero; do
  check "under qemu: MorvaneWindow.$test" "$(e2e "$build/tests/window_e2e_test" --gtest_filter="MorvaneWindow.$test")"
done
check "under qemu: the field after an exact number of ticks is the core's own, bit for bit" \
  "$(e2e "$build/tests/tick_limit_e2e_test")"

check "this machine's dpkg architectures are as they were (${host_arches//$'\n'/ })" \
  "$([[ $(dpkg --print-architecture && dpkg --print-foreign-architectures) == "$host_arches" ]] && echo yes || echo no)"

checks_end "arm64 checks"
