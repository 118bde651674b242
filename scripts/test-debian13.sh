#!/usr/bin/env bash
# Runs the test command, scripts/test.sh, as a new user would on Debian 13
# ("trixie"): in a fresh Debian 13 root with git, holding a clone of the last
# commit (uncommitted changes are left out), as root with CI set, so that
# scripts/install-deps.sh installs what the tests need from Debian 13's
# archive. The root is restored from a cached tarball when there is one,
# and removed afterwards with every mount undone (scripts/lib/debian-root.sh).
# Needs root and the Debian archive.
#   scripts/test-debian13.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/debian-root.sh
source scripts/lib/debian-root.sh

suite=trixie
packages=git
if ! command -v mmdebstrap >/dev/null; then
  scripts/install-deps.sh test
fi

echo "== Debian 13: the Debian root library"
tests/scripts/debian_root_test.sh "$suite" "$packages"

start=$SECONDS
root=$(mktemp -d "${TMPDIR:-/var/tmp}/morvane-debian13.XXXXXX")
echo "== Debian 13: making the root in $root"
debian_root_create "$root" "$suite" "" "$packages"
debian_root_mount "$root"
debian_root_clone "$root" /root/morvane
echo "== Debian 13: root ready in $((SECONDS - start)) s; running scripts/test.sh inside"

start=$SECONDS
status=0
CI=${CI:-true} debian_root_run "$root" -C /root/morvane scripts/test.sh || status=$?
echo "== Debian 13: scripts/test.sh exited with $status after $((SECONDS - start)) s"
exit "$status"
