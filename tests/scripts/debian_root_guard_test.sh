#!/usr/bin/env bash
# tests/roots/debian_root.sh with stand-ins for mount, umount, findmnt,
# kill, chroot, id and mmdebstrap, which record what they are asked (the
# stand-in mount keeps a list of what is "mounted", findmnt reads it, and
# mmdebstrap packs a small fixture tree chosen by its --include): roots of
# a few files, no root needed, no network. It shows that the library
#  - refuses an empty root, /, and any folder it did not make, before it
#    mounts, unmounts, kills or deletes anything;
#  - keeps a root 0700, and undoes its mounts deepest first;
#  - checks a cached tarball against the digest recorded when it was made,
#    and makes anew one that does not match or has none;
#  - sweeps the roots, mounts and half-made tarballs of a run killed
#    outright, and leaves those of a run still going;
#  - lays only the cached packages whose digest is the archive's;
#  - writes through no symlink planted inside a restored root.
#   tests/scripts/debian_root_guard_test.sh
# The scripts' bodies below are single-quoted to expand when they run.
# shellcheck disable=SC2016
set -euo pipefail
[[ -z ${DEBUG:-} ]] || set -x
source="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
source "$source/tests/support/checks.sh"
export LOG=$work/log MOUNTS=$work/mounts FIXTURES=$work/fixtures
export DEBIAN_ROOT_CACHE=$work/cache DEBIAN_ROOT_STATE=$work/state
outside=$work/outside
touch "$MOUNTS"

cat >"$work/stubs.sh" <<'STUBS'
id() { echo 0; }
dpkg() { echo amd64; }
mount() {
  echo "mount $*" >>"$LOG"
  [[ $1 == --make-private ]] || echo "${*: -1}" >>"$MOUNTS"
}
umount() {
  echo "umount $*" >>"$LOG"
  grep -vxF -- "${*: -1}" "$MOUNTS" >"$MOUNTS.new" || true
  mv "$MOUNTS.new" "$MOUNTS"
}
# As findmnt --raw writes them: a space or a backslash as \xHH.
findmnt() { sed -e 's/\\/\\x5c/g' -e 's/ /\\x20/g' "$MOUNTS"; }
kill() { echo "kill $*" >>"$LOG"; }
chroot() {
  local root=$1
  shift
  echo "chroot $root $*" >>"$LOG"
  case "$*" in
    *os-release*) printf 'trixie\namd64\n' ;;
    mkdir*) command mkdir -p -- "$root${*: -1}" ;;
    *indextargets*) cat "$FIXTURES/Packages" ;;
  esac
}
mmdebstrap() {
  local include=plain arg
  for arg; do [[ $arg == --include=* ]] && include=${arg#--include=}; done
  echo "mmdebstrap $include" >>"$LOG"
  tar --create --file "${*: -2:1}" --directory "$FIXTURES/$include" .
}
STUBS

# A script using the library with the stand-ins: BODY, run with bash,
# where $0 is the work folder.
library_run() {
  bash -c 'set -euo pipefail; source "$1/tests/roots/debian_root.sh"; source "$2"; eval "$3"' \
    "$work" "$source" "$work/stubs.sh" "$1"
}

# The fixture trees mmdebstrap packs, by the --include that asks for them:
# a plain root, and roots with a symlink planted where the library would
# mount or write.
fixture() {
  local name=$1 tree=$FIXTURES/$1
  mkdir -p "$tree"/{etc,proc,sys,dev/pts,tmp,usr/sbin,var/cache/apt/archives}
  echo "$name" >"$tree/etc/fixture"
  chmod 755 "$tree"
}
mkdir -p "$outside/archives" "$outside/dev"
echo host >"$outside/resolv.conf"
echo secret >"$outside/secret"
fixture plain
fixture resolv-link
ln -s "$outside/resolv.conf" "$FIXTURES/resolv-link/etc/resolv.conf"
fixture dev-link
rmdir "$FIXTURES/dev-link/dev/pts" "$FIXTURES/dev-link/dev"
ln -s "$outside/dev" "$FIXTURES/dev-link/dev"
fixture archives-link
rmdir "$FIXTURES/archives-link/var/cache/apt/archives"
ln -s "$outside/archives" "$FIXTURES/archives-link/var/cache/apt/archives"
fixture deb-link
ln -s "$outside/secret" "$FIXTURES/deb-link/var/cache/apt/archives/secret_1_amd64.deb"
fixture planted
echo planted >"$FIXTURES/planted/etc/planted"
calls() { grep -cE "^(mount|umount|kill|chroot|mmdebstrap)" "$LOG" 2>/dev/null || true; }

# Hostile roots: each call fails, and nothing is mounted, unmounted,
# killed, run or deleted. A folder that is not a root, one that is not
# empty, and one put where a root was (its record names another folder).
mkdir -p "$work/unmade"
echo mine >"$work/unmade/file"
library_run 'debian_root_create "$0/was-root" trixie "" plain
  mv "$0/was-root" "$0/was-root.moved"; mkdir "$0/was-root"; echo mine >"$0/was-root/file"
  trap - EXIT' 2>/dev/null || true
hostile=(
  'debian_root_umount ""'
  'debian_root_umount /'
  'debian_root_mount ""'
  'debian_root_mount /'
  'debian_root_remove /'
  'debian_root_run / true'
  'debian_root_create / trixie'
  'debian_root_create "" trixie'
  'debian_root_create "$work/unmade" trixie'
  'debian_root_umount "$work/unmade"'
  'debian_root_mount "$work/unmade"'
  'debian_root_remove "$work/unmade"'
  'debian_root_bind "$work/unmade" /tmp'
  'debian_root_run "$work/unmade" true'
  'debian_root_umount "$work/was-root"'
  'debian_root_remove "$work/was-root"'
)
for call in "${hostile[@]}"; do
  : >"$LOG"
  status=0
  library_run "work=$work; $call" >/dev/null 2>"$work/said" || status=$?
  check "$call is refused, touching nothing ($(calls) calls; $(head -c 120 "$work/said"))" "$(
    [[ $status -ne 0 && $(calls) -eq 0 && -s $work/said && $(cat "$work/unmade/file") == mine &&
      $(cat "$work/was-root/file") == mine ]] && echo yes || echo no)"
done
check "a root taken away and its place refilled keeps its own record" "$([[ -f $work/was-root.moved/etc/fixture ]] && echo yes || echo no)"

# A root under a folder whose name holds a space, with a folder of the
# host bound in: its mounts are found (findmnt writes the space as \x20)
# and undone before it is deleted, so nothing is deleted through them.
mkdir -p "$work/with space" "$outside/cache"
echo kept >"$outside/cache/object"
: >"$LOG"
library_run 'debian_root_create "$0/with space/b" trixie "" plain; debian_root_mount "$0/with space/b"
  debian_root_bind "$0/with space/b" "$0/outside/cache"; debian_root_remove "$0/with space/b"' 2>"$work/said" ||
  cat "$work/said" >&2
check "a root whose path holds a space: every mount undone before it is deleted" "$(
  [[ ! -e "$work/with space/b" && -z $(grep -F "$work/with space/b/" "$MOUNTS") &&
    $(grep -c "^umount" "$LOG") -eq 6 && $(cat "$outside/cache/object") == kept ]] && echo yes || echo no)"

# A root made, mounted and removed: 0700 though the tarball's top is 0755,
# every mount undone deepest first, its record gone.
: >"$LOG"
library_run 'debian_root_create "$0/a" trixie "" plain; stat -c %a "$0/a" >"$0/a.mode"
  debian_root_mount "$0/a"; cp "$MOUNTS" "$0/a.mounts"; debian_root_remove "$0/a"' 2>"$work/said" || cat "$work/said" >&2
check "the restored root is 0700 ($(cat "$work/a.mode"))" "$([[ $(cat "$work/a.mode") == 700 ]] && echo yes || echo no)"
check "it mounts /proc, /sys, /dev, /dev/pts and /dev/shm in the root" "$(
  [[ $(sort "$work/a.mounts") == "$(printf "$work/a/%s\n" dev dev/pts dev/shm proc sys)" ]] && echo yes || echo no)"
check "removing it undoes them deepest first and deletes it and its record" "$(
  [[ $(sed -n 's/^umount //p' "$LOG" | head -n 3) == "$(printf "$work/a/%s\n" sys proc dev/shm)" && ! -s $MOUNTS &&
    ! -e $work/a && -z $(ls "$DEBIAN_ROOT_STATE") ]] && echo yes || echo no)"

# The cached tarball: restored while it matches its digest; made anew when
# it was changed (here, to a tarball of the same key that plants a file) or
# has no digest.
made() { grep -c '^mmdebstrap' "$LOG" || true; }
: >"$LOG"
library_run 'debian_root_create "$0/b" trixie "" plain' 2>/dev/null
check "a root made the second time comes from the cache ($(made) made)" "$([[ $(made) -eq 0 ]] && echo yes || echo no)"
tarball=$DEBIAN_ROOT_CACHE/$(library_run '_debian_root_key trixie amd64 plain').tar
tar --create --file "$tarball" --directory "$FIXTURES/planted" .
: >"$LOG"
library_run 'debian_root_create "$0/c" trixie "" plain; ls "$0/c/etc" >"$0/c.etc"' 2>"$work/said"
check "a changed tarball is made anew, not restored ($(made) made)" "$(
  [[ $(made) -eq 1 && $(cat "$work/c.etc") != *planted* ]] && grep -q 'does not match the digest' "$work/said" && echo yes || echo no)"
rm "$tarball.sha256"
: >"$LOG"
library_run 'debian_root_create "$0/d" trixie "" plain' 2>/dev/null
check "a tarball without a digest is made anew ($(made) made)" "$([[ $(made) -eq 1 ]] && echo yes || echo no)"

# A run killed outright leaves its root mounted, and a tarball half made;
# the next run to make a root sweeps them, and leaves those of a run still
# going.
: >"$MOUNTS"
library_run 'debian_root_create "$0/going" trixie "" plain; debian_root_mount "$0/going"; echo $$ >"$0/going.pid"
  sleep 60 & echo $! >"$0/going.sleep"; wait' 2>/dev/null &
for _ in $(seq 100); do
  [[ -e $work/going.sleep ]] && break
  sleep 0.1
done
library_run 'debian_root_create "$0/killed" trixie "" plain; debian_root_mount "$0/killed"
  mkdir -p "$DEBIAN_ROOT_CACHE/work/$(_debian_root_owner)"; echo half >"$DEBIAN_ROOT_CACHE/work/$(_debian_root_owner)/root.tar"
  builtin kill -KILL $$' 2>/dev/null || true
killed_mounts=$(grep -c "^$work/killed/" "$MOUNTS" || true)
[[ -d $work/killed ]] && killed_mounts+=" (and the root)"
: >"$LOG"
library_run 'debian_root_create "$0/next" trixie "" plain' 2>"$work/said"
check "a killed run left $killed_mounts mounts" "$([[ $killed_mounts == "5 (and the root)" ]] && echo yes || echo no)"
check "the next run sweeps them: mounts undone, root and half-made tarball deleted" "$(
  [[ ! -e $work/killed && -z $(ls "$DEBIAN_ROOT_CACHE/work") ]] && ! grep -q "^$work/killed/" "$MOUNTS" &&
    grep -q "sweeping $work/killed" "$work/said" && echo yes || echo no)"
check "and leaves the root of a run still going, mounted" "$(
  [[ -e $work/going/etc/fixture && $(grep -c "^$work/going/" "$MOUNTS") -eq 5 ]] && echo yes || echo no)"
builtin kill -TERM "$(cat "$work/going.pid")"
wait || true
builtin kill "$(cat "$work/going.sleep")" 2>/dev/null || true
check "that run, ended, removes its own root" "$([[ ! -e $work/going && ! -s $MOUNTS ]] && echo yes || echo no)"

# Cached packages: only those whose digest is the one the archive's
# indexes give are laid in a new root, under apt's own name for them.
packages=$DEBIAN_ROOT_CACHE/packages/trixie-amd64
mkdir -p "$packages"
echo good >"$packages/good_1.0-1_amd64.deb"
echo epoch >"$packages/epoch_2%3a1.0_all.deb"
echo changed >"$packages/changed_1.0_amd64.deb"
echo unlisted >"$packages/unlisted_1.0_amd64.deb"
{
  printf 'Package: good\nVersion: 1.0-1\nArchitecture: amd64\nSHA256: %s\n\n' "$(sha256sum <<<good | cut -d' ' -f1)"
  printf 'Package: epoch\nVersion: 2:1.0\nArchitecture: all\nSHA256: %s\n\n' "$(sha256sum <<<epoch | cut -d' ' -f1)"
  printf 'Package: changed\nVersion: 1.0\nArchitecture: amd64\nSHA256: %s\n' "$(sha256sum <<<chang3d | cut -d' ' -f1)"
} >"$FIXTURES/Packages"
library_run 'debian_root_create "$0/e" trixie "" plain; debian_root_mount "$0/e"
  ls "$0/e/var/cache/apt/archives" >"$0/e.laid"' 2>/dev/null
check "only the packages whose digest is the archive's are laid ($(paste -sd' ' "$work/e.laid"))" "$(
  [[ $(cat "$work/e.laid") == "$(printf '%s\n' 'epoch_2%3a1.0_all.deb' good_1.0-1_amd64.deb)" ]] && echo yes || echo no)"

# Symlinks planted in a restored root lead nowhere outside it.
: >"$MOUNTS"
library_run 'debian_root_create "$0/f" trixie "" resolv-link; debian_root_mount "$0/f"
  [[ -f $0/f/etc/resolv.conf && ! -L $0/f/etc/resolv.conf ]] && echo replaced >"$0/f.resolv"' 2>/dev/null
check "resolv.conf is replaced in the root, not written through its symlink" "$(
  [[ $(cat "$outside/resolv.conf") == host && -e $work/f.resolv ]] && echo yes || echo no)"
: >"$LOG"
status=0
library_run 'debian_root_create "$0/g" trixie "" dev-link; debian_root_mount "$0/g"' 2>/dev/null || status=$?
check "a /dev that is a symlink is refused before anything is mounted" "$(
  [[ $status -ne 0 ]] && ! grep -q '^mount' "$LOG" && echo yes || echo no)"
library_run 'debian_root_create "$0/h" trixie "" archives-link; debian_root_mount "$0/h"' 2>/dev/null
check "no package is laid through a package cache that is a symlink" "$([[ -z $(ls "$outside/archives") ]] && echo yes || echo no)"
library_run 'debian_root_create "$0/i" trixie "" deb-link; debian_root_mount "$0/i"' 2>/dev/null
check "a package that is a symlink to a file of the host's is not kept in the cache" "$(
  [[ ! -e $packages/secret_1_amd64.deb ]] && echo yes || echo no)"
: >"$LOG"
library_run 'debian_root_create "$0/j" trixie "" plain; rm -r "$0/j/tmp"; ln -s "$0/outside" "$0/j/tmp"
  debian_root_bind "$0/j" /tmp' 2>/dev/null || true
check "a bind through a symlinked folder is refused" "$(! grep -q '^mount --bind /tmp' "$LOG" && echo yes || echo no)"

checks_end "Debian root library against stand-ins"
