#!/usr/bin/env bash
# tests/roots/debian_root.sh on a real Debian 13 root (restored from the
# cache when it is there): a command runs inside with a clean environment
# and its status comes back; the clone leaves uncommitted changes out; and
# a script that fails inside, or is interrupted with Ctrl+C while a process
# it started inside ignores the interrupt, leaves no mount, no process and
# no root behind; and what a script killed outright leaves is swept by the
# next one of its run, not by a script of another run. Needs root and
# network access to the Debian archive.
#   tests/scripts/debian_root_test.sh [SUITE [PACKAGES]]   (default trixie, git)
# The scripts' bodies below are single-quoted to expand when they run.
# shellcheck disable=SC2016
set -euo pipefail
source="$(cd "$(dirname "$0")/../.." && pwd)"
suite=${1:-trixie}
packages=${2:-git}
work=$(mktemp -d)
# The host's mounts, apart from those of roots in temporary folders other
# than this test's: other runs on the machine make and remove theirs.
host_mounts() {
  findmnt --raw --noheadings --output TARGET,SOURCE,FSTYPE |
    awk -v work="$work/" 'index($1, work) == 1 || ($1 !~ "^/tmp/" && $1 !~ "^/var/tmp/")'
}
mounts_before=$(host_mounts)
# A root left mounted by a fault is never deleted through its mounts.
trap 'rm -rf --one-file-system "$work"' EXIT
# The scripts below are one run, this test's: what the killed one leaves
# is for the next of them to sweep, not for another run on the machine.
export DEBIAN_ROOT_RUN=$$
source "$source/tests/support/checks.sh"

# A script of the kind that uses the library: makes and mounts a root in
# $work/NAME, then runs its own lines (BODY, expanded when it runs).
user_script() {
  local name=$1 body=$2
  cat >"$work/$name.sh" <<SCRIPT
set -euo pipefail
source "$source/tests/roots/debian_root.sh"
work=$work
root=$work/$name
debian_root_create "\$root" "$suite" "" "$packages"
debian_root_mount "\$root"
$body
SCRIPT
}

left_behind() {
  local root=$1 what=()
  [[ -e $root ]] && what+=("the root")
  findmnt --raw --noheadings --output TARGET | grep -q "^$root/" && what+=("mounts")
  for pid in /proc/[0-9]*; do
    [[ $(readlink "$pid/root" 2>/dev/null) == "$root" ]] && what+=("process ${pid#/proc/}")
  done
  echo "${what[*]:-nothing}"
}

# A repository with one committed file and one uncommitted change to clone.
git init --quiet "$work/repository"
echo committed >"$work/repository/file"
git -C "$work/repository" add file
git -C "$work/repository" -c user.name=test -c user.email=test@invalid commit --quiet -m file
echo uncommitted >"$work/repository/file"

user_script inside '
export CI=yes MORVANE_HOST_ONLY=leaks
debian_root_run "$root" sh -c ". /etc/os-release; echo \$VERSION_CODENAME" >"$work/codename"
debian_root_run "$root" -C /tmp sh -c "env -u PWD; test \$(pwd) = /tmp || echo wrong directory" | sort >"$work/env"
debian_root_run "$root" sh -c "test -r /proc/self/status && test -d /sys/kernel && echo x >/dev/null &&
  test -c /dev/pts/ptmx && touch /dev/shm/x && test -s /etc/resolv.conf && echo ok" >"$work/devices"
status=0
debian_root_run "$root" sh -c "exit 7" || status=$?
echo "$status" >"$work/status"
(cd "$work/repository" && debian_root_clone "$root" /src)
cat "$root/src/file" >"$work/cloned"
'
status=0
bash "$work/inside.sh" >"$work/inside.log" 2>&1 || status=$?
check "a script that runs commands inside exits 0 (status $status)" "$([[ $status -eq 0 ]] && echo yes || echo no)"
check "the root is the suite asked for" "$([[ $(cat "$work/codename" 2>/dev/null) == "$suite" ]] && echo yes || echo no)"
check "the environment inside is clean, in the directory asked for" "$(
  [[ $(cat "$work/env" 2>/dev/null) == "$(printf '%s\n' CI=yes DEBIAN_FRONTEND=noninteractive HOME=/root LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)" ]] && echo yes || echo no)"
check "/proc, /sys, /dev, /dev/pts, /dev/shm and resolv.conf are there inside" "$(contains "$work/devices" ok)"
check "the status of a command inside comes back" "$([[ $(cat "$work/status" 2>/dev/null) == 7 ]] && echo yes || echo no)"
check "the clone holds the last commit, not the uncommitted change" "$(contains "$work/cloned" committed)"
check "a script that ends normally leaves nothing behind" "$([[ $(left_behind "$work/inside") == nothing ]] && echo yes || echo no)"

user_script fails '
debian_root_run "$root" sh -c "echo failing on purpose; exit 3"
echo "not reached" >"$work/reached"
'
status=0
bash "$work/fails.sh" >"$work/fails.log" 2>&1 || status=$?
check "a script whose command fails inside stops with that status ($status)" \
  "$([[ $status -eq 3 && ! -e $work/reached ]] && echo yes || echo no)"
check "a failed script leaves nothing behind ($(left_behind "$work/fails"))" \
  "$([[ $(left_behind "$work/fails") == nothing ]] && echo yes || echo no)"

# Ctrl+C reaches the whole foreground process group; the process started
# inside in a session of its own does not get it, as a server left running
# would not. With job control the script runs in a group of its own, and
# does not ignore the interrupt as a plain background job would.
user_script interrupted '
debian_root_run "$root" sh -c "setsid sleep 600 & echo started >/tmp/started; exec sleep 600"
'
set -m
bash "$work/interrupted.sh" >"$work/interrupted.log" 2>&1 &
group=$!
set +m
for _ in $(seq 600); do
  [[ -e $work/interrupted/tmp/started ]] && break
  kill -0 "$group" 2>/dev/null || break
  sleep 0.1
done
kill -INT -- "-$group" 2>/dev/null || true
status=0
timeout --signal=KILL 60 tail --pid="$group" -f /dev/null || status=$?
wait "$group" || status=$?
check "an interrupted script exits with 130 ($status)" "$([[ $status -eq 130 ]] && echo yes || echo no)"
check "an interrupted script leaves nothing behind ($(left_behind "$work/interrupted"))" \
  "$([[ $(left_behind "$work/interrupted") == nothing ]] && echo yes || echo no)"

# Killed outright (SIGKILL, as the OOM killer or a CI time-out would), a
# script cleans up nothing: its root stays, mounted, with what it started
# inside still running. The next script to make a root sweeps it all.
user_script killed '
debian_root_run "$root" sh -c "setsid sleep 600 & echo started >/tmp/started; exec sleep 600"
'
bash "$work/killed.sh" >"$work/killed.log" 2>&1 &
killed=$!
for _ in $(seq 600); do
  [[ -e $work/killed/tmp/started ]] && break
  kill -0 "$killed" 2>/dev/null || break
  sleep 0.1
done
kill -KILL "$killed"
{ wait "$killed"; } 2>/dev/null || true
left=$(left_behind "$work/killed")
# A script of another run leaves them alone while this one goes on.
user_script other ''
DEBIAN_ROOT_RUN='' bash "$work/other.sh" >"$work/other.log" 2>&1 || true
left_after_other=$(left_behind "$work/killed")
user_script next ''
bash "$work/next.sh" >"$work/next.log" 2>&1 || true
check "a script killed outright leaves its root, mounted, with processes inside ($left)" \
  "$([[ $left == "the root mounts process "*" process "* ]] && echo yes || echo no)"
check "a script of another run leaves them alone ($left_after_other)" \
  "$([[ $left_after_other == "$left" ]] && echo yes || echo no)"
check "the next script to make a root sweeps them ($(left_behind "$work/killed") left)" \
  "$([[ $(left_behind "$work/killed") == nothing ]] && grep -q "sweeping $work/killed" "$work/next.log" && echo yes || echo no)"

check "the host's mounts are as they were" \
  "$([[ $(host_mounts) == "$mounts_before" ]] && echo yes || echo no)"
if ((checks_failed > 0)); then
  for log in "$work"/*.log; do
    echo "--- $log" >&2
    tail -n 20 "$log" >&2
  done
fi
checks_end "Debian root ($suite)"
