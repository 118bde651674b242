# shellcheck shell=bash
# Minimal Debian roots of a chosen release, made with mmdebstrap from the
# Debian archive, for running the project's scripts as on that release. The
# host is left as it was: no foreign architecture is added to it, and every
# mount made here is undone when the sourcing script ends, however it ends
# (error, Ctrl+C, kill with SIGTERM). A run killed outright (SIGKILL, the
# OOM killer, a CI time-out) cannot clean up: the next run that makes a
# root sweeps what it left (its mounts, the processes still running in its
# roots, the roots themselves, half-made tarballs). Needs root and
# mmdebstrap (scripts/install-deps.sh test installs it). Several scripts may
# use it at once: each cached root is made by one of them while the others
# wait.
#
# Only roots made here are touched: each one made is recorded in
# $DEBIAN_ROOT_STATE with its path, its folder's identity (device and
# inode) and the process that made it, and every function below refuses a
# root that is not recorded there (an empty argument, /, any other folder).
# Paths inside a root are never followed out of it: a folder mounted on or
# written into must be a plain folder there, not a symlink, and files are
# replaced rather than written through.
#
#   debian_root_create ROOT SUITE [ARCHES [PACKAGES]]
#       Makes ROOT (an empty or missing directory) a Debian SUITE (bookworm,
#       trixie, ...) root: the apt variant (essential packages and apt), with
#       the architectures ARCHES (comma-separated, the first is the native
#       one; default: the host's) and the extra packages PACKAGES
#       (comma-separated, installed without recommends). ROOT is left 0700.
#       The root comes from the tarball debian_root_cache gives.
#   debian_root_cache SUITE [ARCHES [PACKAGES]]
#       Makes the cached tarball of such a root unless a good one is there,
#       and prints its path. Tarballs are keyed by suite, architectures and
#       packages, and checked against the SHA-256 digest recorded when they
#       were made; one that does not match, or older than
#       $DEBIAN_ROOT_MAX_AGE_DAYS days (default 3), is made anew.
#   debian_root_mount ROOT
#       Mounts /proc, /sys, /dev, /dev/pts and a fresh /dev/shm in ROOT,
#       lays the packages that earlier roots of its suite downloaded in its
#       /var/cache/apt/archives (only those whose SHA-256 is the one the
#       archive's signed indexes give), and copies the host's resolv.conf.
#       /tmp is ROOT's own.
#   debian_root_bind ROOT DIR
#       Binds the host's directory DIR at the same path inside ROOT.
#   debian_root_clone ROOT DIR
#       Clones the last commit of the repository the current directory is in
#       into DIR inside ROOT (uncommitted changes are left out).
#   debian_root_run ROOT [-C DIR] COMMAND...
#       Runs COMMAND inside ROOT as root, in DIR (default /root), with a clean
#       environment: PATH, HOME, LANG=C.UTF-8, DEBIAN_FRONTEND=noninteractive,
#       and CI when it is set here. Returns COMMAND's status.
#   debian_root_umount ROOT
#       Ends what still runs inside ROOT and undoes every mount under it.
#   debian_root_remove ROOT
#       debian_root_umount, keeps the packages ROOT downloaded in the cache,
#       then deletes ROOT; refuses when a mount is left.
#   debian_root_sweep
#       Sweeps what runs that were killed left (debian_root_create does this
#       first).
#   debian_root_at_exit COMMAND
#       Adds COMMAND to what runs when the script exits, before the roots are
#       removed. This library owns the EXIT, INT and TERM traps: use this in
#       place of a trap of your own.
#
# A run of several scripts (a test that kills one of them on purpose, and
# looks at what it left before sweeping it itself) sets $DEBIAN_ROOT_RUN to
# the id of a process that outlives them: while that process runs, what its
# scripts left is swept by its own scripts alone, not by those of another
# run on the same machine.
#
# The cache is $DEBIAN_ROOT_CACHE (default /var/cache/morvane/roots): the
# tarballs with their digests, and the downloaded packages by suite and
# architectures. The record of the roots is $DEBIAN_ROOT_STATE (default
# /var/lib/morvane/roots).

DEBIAN_ROOT_CACHE=${DEBIAN_ROOT_CACHE:-/var/cache/morvane/roots}
DEBIAN_ROOT_STATE=${DEBIAN_ROOT_STATE:-/var/lib/morvane/roots}
DEBIAN_ROOT_MAX_AGE_DAYS=${DEBIAN_ROOT_MAX_AGE_DAYS:-3}
DEBIAN_ROOT_MIRROR=${DEBIAN_ROOT_MIRROR:-http://deb.debian.org/debian}

_debian_roots=()
declare -gA _debian_root_package_caches=()
_debian_root_exit_commands=()
_debian_root_trapped=no

debian_root_at_exit() {
  _debian_root_exit_commands+=("$1")
  _debian_root_trap
}

_debian_root_trap() {
  [[ $_debian_root_trapped == yes ]] && return 0
  _debian_root_trapped=yes
  trap _debian_root_on_exit EXIT
  # A signal ends the script through exit, so that the EXIT trap cleans up.
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
}

_debian_root_on_exit() {
  local status=$? command root
  # Cleaning up must not stop at the first thing that fails.
  set +e
  trap '' INT TERM HUP
  for command in "${_debian_root_exit_commands[@]}"; do
    eval "$command"
  done
  for root in "${_debian_roots[@]}"; do
    [[ -d $root ]] && debian_root_remove "$root"
  done
  exit "$status"
}

_debian_root_note() {
  echo "debian-root: $*" >&2
}

# A process as the record names it (this script's by default): its id and
# its start time, so that a later process given the same id is not taken
# for it. Prints nothing for a process that does not run.
_debian_root_owner() {
  local pid=${1:-$$} stat fields
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
  read -r -a fields <<<"${stat##*) }"
  echo "$pid-${fields[19]}"
}

# The run this script belongs to, named as above: the process
# $DEBIAN_ROOT_RUN gives, or nothing when it is unset.
_debian_root_run() {
  [[ ${DEBIAN_ROOT_RUN:-} =~ ^[0-9]+$ ]] || return 0
  _debian_root_owner "$DEBIAN_ROOT_RUN"
}

# Whether the process OWNER (as _debian_root_owner names it) still runs.
_debian_root_alive() {
  local pid=${1%%-*} start=${1#*-} stat fields
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  read -r -a fields <<<"${stat##*) }"
  [[ ${fields[19]} == "$start" ]]
}

_debian_root_identity() {
  stat --format='%d:%i' -- "$1"
}

# The record of the root at the canonical path ROOT, if it is one made here
# and still the same folder.
_debian_root_record() {
  local root=$1 record path identity owner
  for record in "$DEBIAN_ROOT_STATE"/*.root; do
    [[ -f $record ]] || continue
    { read -r path && read -r identity && read -r owner; } <"$record" || continue
    if [[ $path == "$root" && $identity == "$(_debian_root_identity "$root")" ]]; then
      echo "$record"
      return 0
    fi
  done
  return 1
}

# Prints the canonical path of ROOT when it is a root made here; otherwise
# says why not and fails. Every function given a root starts with this.
_debian_root_checked() {
  local given=$1 root
  if [[ -z $given ]]; then
    _debian_root_note "no root given"
    return 1
  fi
  if ! root=$(realpath -e -- "$given" 2>/dev/null) || [[ ! -d $root ]]; then
    _debian_root_note "$given is not a folder"
    return 1
  fi
  if [[ $root == / ]]; then
    _debian_root_note "refusing /: it is the machine's own root"
    return 1
  fi
  if ! _debian_root_record "$root" >/dev/null; then
    _debian_root_note "$root was not made by debian_root_create (no record of it in $DEBIAN_ROOT_STATE); left alone"
    return 1
  fi
  echo "$root"
}

# Whether PATH inside the root ROOT is a plain folder there: no component
# of it a symlink, which would lead a mount or a write elsewhere.
_debian_root_plain_dir() {
  local root=$1 path=$2
  if [[ -d $root$path && $(realpath -e -- "$root$path") == "$root$path" ]]; then
    return 0
  fi
  _debian_root_note "$path in $root is not a plain folder (missing, or through a symlink); refusing it"
  return 1
}

# The cache's name for a root: suite, architectures, and a digest of the
# sorted package list.
_debian_root_key() {
  local suite=$1 arches=$2 packages=$3 digest
  digest=$(tr ',' '\n' <<<"$packages" | sed '/^$/d' | sort -u | sha256sum | cut -c1-12)
  echo "$suite-${arches//,/+}-$digest"
}

_debian_root_needs() {
  if [[ $(id -u) -ne 0 ]]; then
    _debian_root_note "making a Debian root needs root"
    return 1
  fi
  if ! command -v mmdebstrap >/dev/null; then
    _debian_root_note "mmdebstrap is missing (scripts/install-deps.sh test installs it)"
    return 1
  fi
}

# Whether TARBALL is the one made: its SHA-256 is the one recorded beside
# it when it was made.
_debian_root_tarball_good() {
  local tarball=$1
  [[ -f $tarball && -f $tarball.sha256 ]] || return 1
  [[ $(sha256sum <"$tarball" | cut -d' ' -f1) == "$(<"$tarball.sha256")" ]]
}

# Makes TARBALL unless a good and recent one is there. Run with the key's
# lock held.
_debian_root_make_tarball() {
  local tarball=$1 suite=$2 arches=$3 packages=$4
  if [[ -f $tarball ]]; then
    if [[ ! -f $tarball.sha256 ]]; then
      _debian_root_note "$tarball has no digest recorded when it was made; making it anew"
      rm -f "$tarball"
    elif ! _debian_root_tarball_good "$tarball"; then
      _debian_root_note "$tarball does not match the digest recorded when it was made; making it anew"
      rm -f "$tarball" "$tarball.sha256"
    elif [[ -z $(find "$tarball" -mtime "+$DEBIAN_ROOT_MAX_AGE_DAYS") ]]; then
      return 0
    fi
  fi
  # What is half made lives in a folder named for this process, which a
  # later run sweeps if this one is killed.
  local work log=$tarball.log
  work=$DEBIAN_ROOT_CACHE/work/$(_debian_root_owner)
  mkdir -p "$work"
  _debian_root_note "making a $suite root ($arches${packages:+; $packages}); log in $log"
  # The unshare mode keeps mmdebstrap's mounts in a namespace of their own,
  # gone with it however it ends. dpkg need not sync each file it unpacks
  # in a root that is thrown away after use; no service starts from a
  # package installed inside (mmdebstrap's own policy-rc.d is removed when
  # it ends, so the root gets one of its own before the first package is
  # installed).
  # shellcheck disable=SC2016
  local options=(--variant=apt --mode=unshare --format=tar --architectures="$arches"
    --dpkgopt=force-unsafe-io --skip=chroot/policy-rc.d
    --extract-hook='printf "#!/bin/sh\nexit 101\n" >"$1/usr/sbin/policy-rc.d" && chmod 755 "$1/usr/sbin/policy-rc.d"')
  [[ -n $packages ]] && options+=(--include="$packages")
  if TMPDIR=$work mmdebstrap "${options[@]}" "$suite" "$work/root.tar" "$DEBIAN_ROOT_MIRROR" >"$log" 2>&1 9>&-; then
    sha256sum <"$work/root.tar" | cut -d' ' -f1 >"$work/root.tar.sha256"
    # Readers hold the lock too, so they never see one without the other.
    mv "$work/root.tar.sha256" "$tarball.sha256"
    mv "$work/root.tar" "$tarball"
    rm -rf --one-file-system "$work"
    return 0
  fi
  rm -rf --one-file-system "$work"
  if _debian_root_tarball_good "$tarball"; then
    _debian_root_note "making it failed (see $log); using the older one"
    return 0
  fi
  tail -n 20 "$log" >&2
  _debian_root_note "making the $suite root failed (see $log)"
  return 1
}

debian_root_cache() {
  local suite=$1 arches=${2:-} packages=${3:-} tarball
  [[ -n $arches ]] || arches=$(dpkg --print-architecture)
  _debian_root_needs || return 1
  mkdir -p "$DEBIAN_ROOT_CACHE"
  chmod 700 "$DEBIAN_ROOT_CACHE"
  tarball=$DEBIAN_ROOT_CACHE/$(_debian_root_key "$suite" "$arches" "$packages").tar
  # One maker per key at a time: another script making the same root waits
  # for it and then restores it.
  (
    flock 9
    _debian_root_make_tarball "$tarball" "$suite" "$arches" "$packages"
  ) 9>"$tarball.lock" || return 1
  echo "$tarball"
}

# Records the canonical ROOT as made by this script.
_debian_root_record_new() {
  local root=$1 record
  mkdir -p "$DEBIAN_ROOT_STATE"
  chmod 700 "$DEBIAN_ROOT_STATE"
  record=$(mktemp "$DEBIAN_ROOT_STATE/XXXXXXXXXX.root")
  printf '%s\n' "$root" "$(_debian_root_identity "$root")" "$(_debian_root_owner)" "$(_debian_root_run)" >"$record"
}

debian_root_create() {
  local given=$1 suite=$2 arches=${3:-} packages=${4:-} root
  [[ -n $arches ]] || arches=$(dpkg --print-architecture)
  _debian_root_needs || return 1
  if [[ -z $given ]]; then
    _debian_root_note "no root given"
    return 1
  fi
  mkdir -p -- "$given"
  root=$(realpath -e -- "$given")
  if [[ $root == / || $root == *$'\n'* ]]; then
    _debian_root_note "refusing $root as a root"
    return 1
  fi
  if [[ -n $(ls -A "$root") ]]; then
    _debian_root_note "$root is not empty"
    return 1
  fi
  if [[ $(stat --format=%u -- "$root") -ne $EUID ]]; then
    _debian_root_note "$root belongs to another user, who could change it under the root's mounts"
    return 1
  fi
  debian_root_sweep
  chmod 700 "$root"
  _debian_root_record_new "$root"
  _debian_roots+=("$root")
  _debian_root_trap

  local tarball
  tarball=$DEBIAN_ROOT_CACHE/$(_debian_root_key "$suite" "$arches" "$packages").tar
  debian_root_cache "$suite" "$arches" "$packages" >/dev/null || return 1
  _debian_root_note "restoring ${tarball##*/} into $root"
  # Restored under the key's lock, so that the tarball is not replaced
  # between its check and its use. The folder keeps its own mode (0700),
  # not that of the tarball's top entry.
  (
    flock 9
    if ! _debian_root_tarball_good "$tarball"; then
      _debian_root_note "$tarball does not match the digest recorded when it was made"
      exit 1
    fi
    tar --extract --file "$tarball" --directory "$root" --numeric-owner --no-overwrite-dir \
      --xattrs --xattrs-include='*' --same-permissions
  ) 9>"$tarball.lock"
}

_debian_root_mount() {
  mount "$@" || return 1
  # Nothing mounted in the root afterwards reaches the host.
  mount --make-private "${*: -1}"
}

debian_root_mount() {
  local root dir
  root=$(_debian_root_checked "$1") || return 1
  _debian_root_trap
  for dir in /proc /sys /dev; do
    _debian_root_plain_dir "$root" "$dir" || return 1
  done
  _debian_root_mount -t proc proc "$root/proc" || return 1
  _debian_root_mount -t sysfs sysfs "$root/sys" \
    || _debian_root_mount --bind /sys "$root/sys" || return 1
  _debian_root_mount --bind /dev "$root/dev" || return 1
  _debian_root_mount --bind /dev/pts "$root/dev/pts" || return 1
  mkdir -p "$root/dev/shm"
  _debian_root_mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm" || return 1

  # The packages downloaded before for the same suite and architectures
  # are laid in the root's own package cache, and those it downloads are
  # kept there when it is removed (debian_root_remove). Roots used at once
  # thus never share apt's lock.
  local about suite arches packages
  # shellcheck disable=SC2016
  about=$(debian_root_run "$root" sh -c '. /etc/os-release; echo "$VERSION_CODENAME";
    dpkg --print-architecture; dpkg --print-foreign-architectures')
  suite=$(head -n 1 <<<"$about")
  arches=$(tail -n +2 <<<"$about" | paste -sd+)
  packages=$DEBIAN_ROOT_CACHE/packages/${suite:-unknown}-$arches
  mkdir -p "$packages"
  _debian_root_package_caches[$root]=$packages
  _debian_root_lay_packages "$root" "$packages"

  _debian_root_plain_dir "$root" /etc || return 1
  cp --remove-destination --no-target-directory /etc/resolv.conf "$root/etc/resolv.conf"
  # The host's own certificate authorities (a proxy's, for one), so that
  # what the root fetches over HTTPS (npm's packages) trusts what the host
  # trusts: Debian's ca-certificates takes them in when it is installed,
  # and here at once where it already is. Each replaces whatever is in its
  # place rather than write through it.
  if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
    chroot "$root" mkdir -p /usr/local/share/ca-certificates || return 1
    _debian_root_plain_dir "$root" /usr/local/share/ca-certificates || return 1
    local authority
    for authority in /usr/local/share/ca-certificates/*.crt; do
      [[ -f $authority ]] || continue
      cp --remove-destination --no-target-directory "$authority" \
        "$root/usr/local/share/ca-certificates/${authority##*/}" || return 1
    done
    if [[ -x $root/usr/sbin/update-ca-certificates ]]; then
      chroot "$root" /usr/sbin/update-ca-certificates >/dev/null 2>&1 || true
    fi
  fi
}

# The packages the root's apt indexes list, as sha256sum's check lines:
# the digest and the name apt gives the package in its cache
# (NAME_VERSION_ARCH.deb, the epoch's colon written %3a).
_debian_root_index_digests() {
  local root=$1
  # shellcheck disable=SC2016
  debian_root_run "$root" sh -c 'apt-get indextargets --format "\$(FILENAME)" "Identifier: Packages" |
    while read -r list; do [ -z "$list" ] || { /usr/lib/apt/apt-helper cat-file "$list"; echo; }; done' |
    awk 'function entry() {
           if (name != "" && digest != "") print digest "  " name "_" version "_" arch ".deb"
           name = version = arch = digest = ""
         }
         /^Package: /      { name = $2 }
         /^Version: /      { version = $2; gsub(/:/, "%3a", version) }
         /^Architecture: / { arch = $2 }
         /^SHA256: /       { digest = $2 }
         /^$/              { entry() }
         END               { entry() }'
}

# Lays the cached packages in PACKAGES into ROOT's package cache, only
# those whose digest is the one the archive gives: apt takes a package
# already in its cache on its size alone. The archive's indexes come
# through apt inside the root, which checks their signatures.
_debian_root_lay_packages() {
  local root=$1 packages=$2 digests name
  [[ -n $(find "$packages" -name '*.deb' -print -quit) ]] || return 0
  _debian_root_plain_dir "$root" /var/cache/apt/archives || return 0
  # Those not used for a month are dropped.
  find "$packages" -name '*.deb' -mtime +30 -delete
  if ! debian_root_run "$root" apt-get -qq update >/dev/null 2>&1; then
    _debian_root_note "apt-get update failed in $root: the cached packages are not used"
    return 0
  fi
  digests=$(mktemp)
  _debian_root_index_digests "$root" >"$digests"
  # Those that do not match are reported as FAILED, which is no failure here.
  { (cd "$packages" && sha256sum --check --ignore-missing "$digests" 2>/dev/null) || true; } | sed -n 's/: OK$//p' |
    while read -r name; do
      [[ -f $packages/$name && ! -L $packages/$name ]] || continue
      touch "$packages/$name"
      cp --link --remove-destination "$packages/$name" "$root/var/cache/apt/archives/$name" 2>/dev/null ||
        cp --remove-destination "$packages/$name" "$root/var/cache/apt/archives/$name"
    done
  rm -f "$digests"
}

debian_root_bind() {
  local root dir=$2
  root=$(_debian_root_checked "$1") || return 1
  if [[ $dir != /* || ! -d $dir ]]; then
    _debian_root_note "$dir is not a folder on this machine to bind"
    return 1
  fi
  # Made from inside, where the root's own symlinks lead within it.
  chroot "$root" mkdir -p -- "$dir" || return 1
  _debian_root_plain_dir "$root" "$dir" || return 1
  _debian_root_mount --bind "$dir" "$root$dir"
}

debian_root_clone() {
  local root dir=$2 head
  root=$(_debian_root_checked "$1") || return 1
  chroot "$root" mkdir -p -- "$dir" || return 1
  _debian_root_plain_dir "$root" "$dir" || return 1
  head=$(git rev-parse HEAD)
  if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    _debian_root_note "cloning the last commit $(git rev-parse --short HEAD); uncommitted changes are left out"
  fi
  git clone --quiet --no-hardlinks "$(git rev-parse --show-toplevel)" "$root$dir"
  git -C "$root$dir" checkout --quiet --detach "$head"
}

debian_root_run() {
  local root dir=/root
  root=$(_debian_root_checked "$1") || return 1
  shift
  if [[ ${1:-} == -C ]]; then
    dir=$2
    shift 2
  fi
  local environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive)
  [[ -n ${CI+set} ]] && environment+=("CI=$CI")
  chroot "$root" /usr/bin/env -i -C "$dir" "${environment[@]}" "$@"
}

# Adds the packages ROOT downloaded to the cache they were laid from, each
# under a temporary name first, so that a root made at the same time never
# sees half a file. Only plain files: a symlink planted in the root's cache
# would copy a file of the host's.
_debian_root_keep_packages() {
  local root=$1 packages=${_debian_root_package_caches[$1]:-} deb name
  [[ -n $packages ]] || return 0
  _debian_root_plain_dir "$root" /var/cache/apt/archives 2>/dev/null || return 0
  for deb in "$root"/var/cache/apt/archives/*.deb; do
    name=${deb##*/}
    [[ -f $deb && ! -L $deb && ! -e $packages/$name ]] || continue
    cp "$deb" "$packages/.$name.$$" && mv "$packages/.$name.$$" "$packages/$name"
  done
}

# The mounts under ROOT, deepest first. findmnt --raw writes a space, a
# backslash and other such characters of a path as \xHH, which printf %b
# turns back (a backslash of the path itself is \x5c there).
_debian_root_mounts() {
  local target
  findmnt --raw --noheadings --output TARGET | while read -r target; do printf '%b\n' "$target"; done |
    awk -v root="$1" 'index($0, root "/") == 1 { print }' | sort -r
}

# Ends what runs inside the root at the canonical path ROOT (checked by the
# caller) and undoes its mounts.
_debian_root_teardown() {
  local root=$1 pid target
  # What was started inside and still runs (a virtual X server left behind,
  # say) keeps the mounts busy: end it by its id.
  for pid in /proc/[0-9]*; do
    pid=${pid#/proc/}
    if [[ $(readlink "/proc/$pid/root" 2>/dev/null) == "$root" ]]; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
  while read -r target; do
    [[ -n $target ]] || continue
    umount "$target" 2>/dev/null || umount --lazy "$target"
  done < <(_debian_root_mounts "$root")
  [[ -z $(_debian_root_mounts "$root") ]]
}

debian_root_umount() {
  local root
  root=$(_debian_root_checked "$1") || return 1
  _debian_root_teardown "$root"
}

# Deletes the canonical ROOT (checked, its mounts undone) and its record.
_debian_root_delete() {
  local root=$1 record
  record=$(_debian_root_record "$root")
  # Only the root's own file system, whatever happens.
  rm -rf --one-file-system "$root"
  rm -f "$record"
}

debian_root_remove() {
  local root
  root=$(_debian_root_checked "$1") || return 1
  if ! _debian_root_teardown "$root"; then
    _debian_root_note "mounts are left under $root, so it is kept:"
    _debian_root_mounts "$root" >&2
    return 1
  fi
  _debian_root_keep_packages "$root"
  _debian_root_delete "$root"
}

debian_root_sweep() {
  mkdir -p "$DEBIAN_ROOT_STATE" "$DEBIAN_ROOT_CACHE/work"
  chmod 700 "$DEBIAN_ROOT_STATE"
  (
    # One sweeper at a time.
    flock 8
    local record path identity owner run own_run work
    own_run=$(_debian_root_run)
    for record in "$DEBIAN_ROOT_STATE"/*.root; do
      [[ -f $record ]] || continue
      # The fourth line, the run, is empty or missing for a root of no run.
      run=
      { read -r path && read -r identity && read -r owner && { read -r run || true; }; } <"$record" || continue
      _debian_root_alive "$owner" && continue
      # A root left inside a run that still goes on is that run's to sweep.
      [[ -n $run && $run != "$own_run" ]] && _debian_root_alive "$run" && continue
      if [[ $path == /* && $path != / && -d $path && $(_debian_root_identity "$path") == "$identity" ]]; then
        _debian_root_note "sweeping $path, left by a run that was killed"
        if ! _debian_root_teardown "$path"; then
          _debian_root_note "mounts are left under $path, so it is kept:"
          _debian_root_mounts "$path" >&2
          continue
        fi
        rm -rf --one-file-system "$path"
      fi
      rm -f "$record"
    done
    for work in "$DEBIAN_ROOT_CACHE"/work/*; do
      [[ -d $work ]] || continue
      _debian_root_alive "${work##*/}" && continue
      _debian_root_note "sweeping $work, left by a run that was killed"
      rm -rf --one-file-system "$work"
    done
  ) 8>"$DEBIAN_ROOT_STATE/.lock"
}
