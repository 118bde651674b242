#!/usr/bin/env bash
# The arm64 package, tested without touching this machine's own packages,
# in a Debian 12 root with the arm64 architecture added, from a clone of the
# last commit (tests/roots/CMakeLists.txt makes each step and each check a
# ctest test of its own):
#   arm64_check.sh WORK root-setup
#       makes the root (kept in the cache; tests/roots/debian_root.sh)
#   arm64_check.sh WORK run E2E_TEST TICK_LIMIT_TEST CHECK...
#       in a root restored from it: scripts/package.sh arm64 cross-builds
#       morvane_<version>_arm64.deb, lintian checks it and apt installs it;
#       the installed /usr/bin/morvane runs under qemu-aarch64 in the root
#       with the root's arm64 libraries alone, driven by this build's
#       end-to-end tests (E2E_TEST, TICK_LIMIT_TEST) on their own Xvfb
#       displays. Each CHECK named is recorded in WORK/outcomes, passed or
#       failed, with what it printed; the root goes when the run ends.
#   arm64_check.sh WORK outcome CHECK
#       passes when the run recorded CHECK as passed, and shows its output
#   arm64_check.sh WORK remove
# The tests kill the emulated program with SIGKILL when it overstays, since
# a hung emulated program may ignore SIGTERM. Every mount made is undone on
# the way out, failed or not. Needs root. The package tested is kept in
# WORK/package/, for installing on a device.
set -euo pipefail
work=$(realpath -m "$1")
step=$2
shift 2
cd "$(dirname "$0")/../.."
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh
triplet=$(platform arm64 triplet)

# What the root holds: the build machine's tools and the cross compiler,
# the arm64 libraries and pkg-config through multiarch, lintian, and
# qemu-user to run arm64 programs (without qemu-user-binfmt, so nothing is
# registered with the kernel), as the arm64 row of cmake/platforms.txt
# names them.
suite=bookworm
arches=amd64,arm64
# shellcheck disable=SC2207
packages=(cmake ninja-build $(platform_list arm64 compiler) dpkg-dev file git lintian
  $(platform_list arm64 emulator-packages))
for library in $(platform_list arm64 libraries); do
  packages+=("$library:arm64")
done
package_list=$(
  IFS=,
  echo "${packages[*]}"
)
outcomes=$work/outcomes

needs_root() {
  if [[ $(id -u) -ne 0 ]]; then
    echo "error: making the Debian root and running programs in it (chroot, mount) needs root" >&2
    exit 1
  fi
}

case $step in
  root-setup)
    needs_root
    # shellcheck source=tests/roots/debian_root.sh
    source tests/roots/debian_root.sh
    # The tarball alone: a root belongs to the process that made it, so
    # the run restores its own from this.
    debian_root_cache "$suite" "$arches" "$package_list" >/dev/null
    exit 0
    ;;
  outcome)
    name=$1
    if [[ ! -f $outcomes/$name ]]; then
      echo "FAILED: not checked: the run (arm64.run) stopped before this check" >&2
      exit 1
    fi
    cat "$outcomes/$name.log" 2>/dev/null || true
    [[ $(cat "$outcomes/$name") == yes ]] || {
      echo "FAILED: $name" >&2
      exit 1
    }
    exit 0
    ;;
  remove)
    # All but the package tested.
    find "$work" -mindepth 1 -maxdepth 1 ! -name package -exec rm -rf {} + 2>/dev/null || true
    exit 0
    ;;
  run) ;;
  *)
    echo "usage: $0 WORK root-setup|run|outcome|remove ..." >&2
    exit 2
    ;;
esac

needs_root
e2e_test=$1 tick_limit_test=$2
shift 2
expected_checks=("$@")
rm -rf "$work"
mkdir -p "$outcomes"

# check NAME yes|no: records the outcome of one check, with what it
# printed (standard input, when not a terminal) as its log.
check() {
  local name=$1 ok=$2
  if [[ " ${expected_checks[*]} " != *" $name "* ]]; then
    echo "error: the check $name is not among those ctest lists (tests/roots/CMakeLists.txt)" >&2
    exit 1
  fi
  echo "$ok" >"$outcomes/$name"
  echo "$([[ $ok == yes ]] && echo ok || echo FAILED): $name"
}
# note NAME TEXT...: adds TEXT to NAME's log.
note() {
  local name=$1
  shift
  printf '%s\n' "$*" >>"$outcomes/$name.log"
}

# This machine's architectures, which must stay as they are.
host_arches=$(dpkg --print-architecture && dpkg --print-foreign-architectures)
# shellcheck source=tests/roots/debian_root.sh
source tests/roots/debian_root.sh
root=$(mktemp -d)
echo "== arm64: a Debian 12 root with arm64 added ($root)"
debian_root_create "$root" "$suite" "$arches" "$package_list"
debian_root_mount "$root"
# The tests' files (the shim's report and field, morvane's stderr) at the
# same path inside the root as outside it. debian_root_remove undoes this
# mount with the others.
tests=$work/tests
mkdir -p "$tests"
debian_root_bind "$root" "$tests"
in_root() { debian_root_run "$root" "$@"; }
debian_root_clone "$root" /src

echo "== arm64: scripts/package.sh arm64 in the root"
in_root git config --global --add safe.directory '*'
in_root -C /src scripts/package.sh arm64 /out | tee "$work/package.log"
deb=$(tail -n 1 "$work/package.log")
check package_is_for_arm64 \
  "$([[ $deb == /out/morvane_*_arm64.deb && $(dpkg-deb -f "$root$deb" Architecture) == arm64 ]] && echo yes || echo no)"
note package_is_for_arm64 "the package: $deb"
depends=$(dpkg-deb -f "$root$deb" Depends)
note package_dependencies_are_arm64s "Depends: $depends"
check package_dependencies_are_arm64s \
  "$([[ $depends == *libglut3.12* && $depends == *libc6* && $depends != *cross* ]] && echo yes || echo no)"
# Kept for installing on a device.
mkdir -p "$work/package"
cp "$root$deb" "$work/package/"
dpkg-deb -x "$root$deb" "$work/unpacked"
kind=$(file "$work/unpacked/usr/bin/morvane")
note package_program_is_arm64_and_stripped "$kind"
check package_program_is_arm64_and_stripped "$([[ $kind == *"ARM aarch64"*", stripped"* ]] && echo yes || echo no)"
in_root lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 && verdict=yes || verdict=no
# Silent: not even an informational tag. It warns when run as root, which
# says nothing about the package.
said=$(grep -v 'running with root privileges' "$work/lintian.log" || true)
note package_lintian "$said"
check package_lintian "$([[ $verdict == yes && -z $said ]] && echo yes || echo no)"
{ in_root apt-get update -qq && in_root apt-get install -y -qq "$deb"; } >"$work/apt.log" 2>&1 && installed=yes ||
  installed=no
[[ $installed == yes ]] || note package_installs_with_apt "$(cat "$work/apt.log")"
check package_installs_with_apt "$installed"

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
# e2e NAME TEST...: whether the end-to-end tests given ran, at least one,
# and passed.
e2e() {
  local name=$1 said ok=no
  shift
  if said=$(TEST_TMPDIR=$tests/ MORVANE_E2E_BINARY=$work/morvane-arm64 MORVANE_E2E_TICK_LIMIT_SHIM=$shim "$@" 2>&1) &&
    [[ $said == *"[  PASSED  ] "[1-9]* && $said != *"[  SKIPPED ]"* ]]; then
    ok=yes
  fi
  note "$name" "$said"
  check "$name" "$ok"
}
for test in OpensTitledAtItsPlaceAndSize OverlayFollowsTheBoundKeysOnly DragClearsABandOfThePattern \
  WindowManagerCloseEndsTheProgramWithStatusZero; do
  e2e "under_qemu.MorvaneWindow.$test" "$e2e_test" --gtest_filter="MorvaneWindow.$test"
done
e2e under_qemu.field_after_exact_ticks_is_the_cores "$tick_limit_test"

note host_architectures_unchanged "before: ${host_arches//$'\n'/ }; after: $(dpkg --print-architecture) $(dpkg --print-foreign-architectures)"
check host_architectures_unchanged \
  "$([[ $(dpkg --print-architecture && dpkg --print-foreign-architectures) == "$host_arches" ]] && echo yes || echo no)"
