#!/usr/bin/env bash
# The test command, scripts/test.sh, as a new user would run it on Debian 13
# ("trixie"), in a fresh Debian 13 root (tests/roots/CMakeLists.txt makes
# each step a ctest test of its own):
#   debian13_check.sh root-setup
#       makes the root with git (kept in the cache; tests/roots/debian_root.sh)
#   debian13_check.sh root-library
#       the root library's own tests on that root (tests/scripts/debian_root_test.sh)
#   debian13_check.sh test-command
#       in a root restored from it, holding a clone of the last commit
#       (uncommitted changes are left out), scripts/test.sh as root with CI
#       set, so that scripts/install-deps.sh installs what the tests need
#       from Debian 13's archive. The runs in Debian roots are left out in
#       there (MORVANE_ROOT_CHECKS=OFF): the root runs the test command, not
#       the roots again. The root goes afterwards with every mount undone.
# Needs root and the Debian archive.
set -euo pipefail
step=$1
cd "$(dirname "$0")/../.."
suite=trixie
packages=git

if [[ $(id -u) -ne 0 ]]; then
  echo "error: making the Debian root and running programs in it (chroot, mount) needs root" >&2
  exit 1
fi
# shellcheck source=tests/roots/debian_root.sh
source tests/roots/debian_root.sh

case $step in
  root-setup)
    # The tarball alone: a root belongs to the process that made it, so
    # each later step restores its own from this.
    debian_root_cache "$suite" "" "$packages" >/dev/null
    ;;
  root-library)
    tests/scripts/debian_root_test.sh "$suite" "$packages"
    ;;
  test-command)
    start=$SECONDS
    root=$(mktemp -d "${TMPDIR:-/var/tmp}/morvane-debian13.XXXXXX")
    echo "== Debian 13: the root in $root"
    debian_root_create "$root" "$suite" "" "$packages"
    debian_root_mount "$root"
    debian_root_clone "$root" /root/morvane
    # The build cache, when one is given (scripts/test.sh), of Debian 13
    # alone: the root reaches no other folder of the host's cache.
    cache=
    if [[ -n ${MORVANE_BUILD_CACHE:-} ]]; then
      cache=$MORVANE_BUILD_CACHE/$suite-$(dpkg --print-architecture)
      mkdir -p "$cache"
      debian_root_bind "$root" "$cache"
    fi
    echo "== Debian 13: root ready in $((SECONDS - start)) s; running scripts/test.sh inside"
    start=$SECONDS
    status=0
    # The parallelism asked for here holds in there too.
    settings=(MORVANE_ROOT_CHECKS=OFF ${cache:+"MORVANE_BUILD_CACHE=$MORVANE_BUILD_CACHE"})
    for name in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL; do
      [[ -n ${!name:-} ]] && settings+=("$name=${!name}")
    done
    CI=${CI:-true} debian_root_run "$root" -C /root/morvane env "${settings[@]}" scripts/test.sh || status=$?
    echo "== Debian 13: scripts/test.sh exited with $status after $((SECONDS - start)) s"
    exit "$status"
    ;;
  *)
    echo "usage: $0 root-setup|root-library|test-command" >&2
    exit 2
    ;;
esac
