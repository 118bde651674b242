# shellcheck shell=bash
# Minimal Debian roots of a chosen release, made with mmdebstrap from the
# Debian archive, for running the project's scripts as on that release. The
# host is left as it was: no foreign architecture is added to it, and every
# mount made here is undone when the sourcing script ends, however it ends
# (error, Ctrl+C, kill with SIGTERM). Needs root and mmdebstrap
# (scripts/install-deps.sh test installs it). Several scripts may use it at
# once: each cached root is made by one of them while the others wait.
#
#   debian_root_create ROOT SUITE [ARCHES [PACKAGES]]
#       Makes ROOT (an empty or missing directory) a Debian SUITE (bookworm,
#       trixie, ...) root: the apt variant (essential packages and apt), with
#       the architectures ARCHES (comma-separated, the first is the native
#       one; default: the host's) and the extra packages PACKAGES
#       (comma-separated, installed without recommends). A tarball of it is
#       kept in the cache, keyed by suite, architectures and packages, and
#       restored from there next time; one older than
#       $DEBIAN_ROOT_MAX_AGE_DAYS days (default 3) is made anew.
#   debian_root_mount ROOT
#       Mounts /proc, /sys, /dev, /dev/pts and a fresh /dev/shm in ROOT,
#       lays the packages that earlier roots of its suite downloaded in its
#       /var/cache/apt/archives, and copies the host's resolv.conf. /tmp is
#       ROOT's own.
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
#   debian_root_at_exit COMMAND
#       Adds COMMAND to what runs when the script exits, before the roots are
#       removed. This library owns the EXIT, INT and TERM traps: use this in
#       place of a trap of your own.
#
# The cache is $DEBIAN_ROOT_CACHE (default /var/cache/morvane/roots): the
# tarballs, and the downloaded packages by suite and architectures.

DEBIAN_ROOT_CACHE=${DEBIAN_ROOT_CACHE:-/var/cache/morvane/roots}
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

# The cache's name for a root: suite, architectures, and a digest of the
# sorted package list.
_debian_root_key() {
  local suite=$1 arches=$2 packages=$3 digest
  digest=$(tr ',' '\n' <<<"$packages" | sed '/^$/d' | sort -u | sha256sum | cut -c1-12)
  echo "$suite-${arches//,/+}-$digest"
}

debian_root_create() {
  local root=$1 suite=$2 arches=${3:-} packages=${4:-}
  [[ -n $arches ]] || arches=$(dpkg --print-architecture)
  if [[ $(id -u) -ne 0 ]]; then
    _debian_root_note "making a Debian root needs root"
    return 1
  fi
  if ! command -v mmdebstrap >/dev/null; then
    _debian_root_note "mmdebstrap is missing (scripts/install-deps.sh test installs it)"
    return 1
  fi
  mkdir -p "$root" "$DEBIAN_ROOT_CACHE"
  root=$(realpath "$root")
  if [[ -n $(ls -A "$root") ]]; then
    _debian_root_note "$root is not empty"
    return 1
  fi
  _debian_roots+=("$root")
  _debian_root_trap

  local key tarball
  key=$(_debian_root_key "$suite" "$arches" "$packages")
  tarball=$DEBIAN_ROOT_CACHE/$key.tar
  # One maker per key at a time: another script making the same root waits
  # for it and then restores it.
  (
    flock 9
    if [[ -f $tarball && -z $(find "$tarball" -mtime "+$DEBIAN_ROOT_MAX_AGE_DAYS") ]]; then
      exit 0
    fi
    local partial=$tarball.partial.$$ log=$tarball.log
    _debian_root_note "making a $suite root ($arches${packages:+; $packages}); log in $log"
    local options=(--variant=apt --mode=root --format=tar --architectures="$arches")
    [[ -n $packages ]] && options+=(--include="$packages")
    if mmdebstrap "${options[@]}" "$suite" "$partial" "$DEBIAN_ROOT_MIRROR" >"$log" 2>&1; then
      mv "$partial" "$tarball"
    else
      rm -f "$partial"
      if [[ -f $tarball ]]; then
        _debian_root_note "making it failed (see $log); using the older one"
      else
        tail -n 20 "$log" >&2
        _debian_root_note "making the $suite root failed (see $log)"
        exit 1
      fi
    fi
  ) 9>"$tarball.lock" || return 1

  _debian_root_note "restoring $key into $root"
  tar --extract --file "$tarball" --directory "$root" --numeric-owner \
    --xattrs --xattrs-include='*' --same-permissions
  # The root is thrown away after use: dpkg need not sync each file it
  # unpacks to disk.
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/morvane-unsafe-io"
  # No service starts from a package installed inside.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
}

_debian_root_mount() {
  local root=$1
  shift
  mount "$@" || return 1
  # Nothing mounted in the root afterwards reaches the host.
  mount --make-private "${*: -1}"
}

debian_root_mount() {
  local root
  root=$(realpath "$1")
  [[ " ${_debian_roots[*]} " == *" $root "* ]] || _debian_roots+=("$root")
  _debian_root_trap
  _debian_root_mount "$root" -t proc proc "$root/proc" || return 1
  _debian_root_mount "$root" -t sysfs sysfs "$root/sys" \
    || _debian_root_mount "$root" --bind /sys "$root/sys" || return 1
  _debian_root_mount "$root" --bind /dev "$root/dev" || return 1
  _debian_root_mount "$root" --bind /dev/pts "$root/dev/pts" || return 1
  mkdir -p "$root/dev/shm"
  _debian_root_mount "$root" -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm" || return 1

  # The packages downloaded before for the same suite and architectures
  # are laid in the root's own package cache (as links where they can be),
  # and those it downloads are kept there when it is removed
  # (debian_root_remove). Roots used at once thus never share apt's lock.
  local suite arches packages
  suite=$(sed -n 's/^VERSION_CODENAME=//p' "$root/etc/os-release")
  arches=$(chroot "$root" sh -c 'dpkg --print-architecture; dpkg --print-foreign-architectures' | paste -sd+)
  packages=$DEBIAN_ROOT_CACHE/packages/${suite:-unknown}-$arches
  mkdir -p "$packages"
  # Those not used for a month are dropped.
  find "$packages" -name '*.deb' -mtime +30 -delete
  find "$packages" -name '*.deb' -exec touch {} + -exec cp --link --target-directory="$root/var/cache/apt/archives" {} + 2>/dev/null \
    || find "$packages" -name '*.deb' -exec cp --target-directory="$root/var/cache/apt/archives" {} +
  _debian_root_package_caches[$root]=$packages

  rm -f "$root/etc/resolv.conf"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # The host's own certificate authorities (a proxy's, for one), so that
  # what the root fetches over HTTPS (npm's packages) trusts what the host
  # trusts: Debian's ca-certificates takes them in when it is installed,
  # and here at once where it already is.
  if [[ -d /usr/local/share/ca-certificates ]]; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
    if [[ -x $root/usr/sbin/update-ca-certificates ]]; then
      chroot "$root" /usr/sbin/update-ca-certificates >/dev/null 2>&1 || true
    fi
  fi
}

debian_root_clone() {
  local root=$1 dir=$2 head
  head=$(git rev-parse HEAD)
  if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    _debian_root_note "cloning the last commit $(git rev-parse --short HEAD); uncommitted changes are left out"
  fi
  git clone --quiet --no-hardlinks "$(git rev-parse --show-toplevel)" "$root/$dir"
  git -C "$root/$dir" checkout --quiet --detach "$head"
}

debian_root_run() {
  local root=$1 dir=/root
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
# sees half a file.
_debian_root_keep_packages() {
  local root=$1 packages=${_debian_root_package_caches[$1]:-} deb name
  [[ -n $packages && -d $root/var/cache/apt/archives ]] || return 0
  for deb in "$root"/var/cache/apt/archives/*.deb; do
    name=${deb##*/}
    [[ -f $deb && ! -e $packages/$name ]] || continue
    cp "$deb" "$packages/.$name.$$" && mv "$packages/.$name.$$" "$packages/$name"
  done
}

# The mounts under ROOT, deepest first.
_debian_root_mounts() {
  findmnt --raw --noheadings --output TARGET | awk -v root="$1" \
    'index($0, root "/") == 1 { print }' | sort -r
}

debian_root_umount() {
  local root pid target
  root=$(realpath "$1")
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

debian_root_remove() {
  local root
  root=$(realpath "$1")
  if ! debian_root_umount "$root"; then
    _debian_root_note "mounts are left under $root, so it is kept:"
    _debian_root_mounts "$root" >&2
    return 1
  fi
  _debian_root_keep_packages "$root"
  # Only the root's own file system, whatever happens.
  rm -rf --one-file-system "$root"
}
