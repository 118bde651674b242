#!/usr/bin/env bash
# freeglut_windows (scripts/lib/common.sh) with stand-ins for apt-get, apt-cache, the
# mingw-w64 compiler and cmake (whose install writes a small library and a
# header): the first run builds, the next takes the cached build, and a
# cached build that is not as it was built (its library emptied, a file
# gone or added, or no digests recorded, as an older cache has) is built
# again, never used.
#   tests/scripts/freeglut_cache_test.sh
# The ways to damage a build are single-quoted to expand when they run.
# shellcheck disable=SC2016
set -euo pipefail
source="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$source/tests/support/checks.sh"
unset MORVANE_CACHE
export XDG_CACHE_HOME=$work/cache BUILDS=$work/builds

mkdir "$work/bin"
cat >"$work/bin/x86_64-w64-mingw32-gcc-posix" <<'STUB'
#!/bin/sh
echo 12
STUB
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
echo 10.0.0-3+24.2
STUB
cat >"$work/bin/apt-cache" <<'STUB'
#!/bin/sh
echo "Version: 3.4.0-1"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
for arg; do
  [ "$arg" = source ] && mkdir -p freeglut-3.4.0
done
exit 0
STUB
cat >"$work/bin/cmake" <<'STUB'
#!/bin/bash
case "$1" in
  -S)
    for arg; do [[ $arg == -DCMAKE_INSTALL_PREFIX=* ]] && prefix=${arg#*=}; done
    mkdir -p "$4" && echo "$prefix" >"$4/prefix" ;;
  --build) echo build >>"$BUILDS" ;;
  --install)
    prefix=$(cat "$2/prefix")
    mkdir -p "$prefix/lib" "$prefix/include/GL"
    echo "static library" >"$prefix/lib/libfreeglut_static.a"
    echo "header" >"$prefix/include/GL/freeglut.h" ;;
esac
STUB
chmod +x "$work/bin/"*

# Runs the function as the scripts call it; prints the prefix it gives.
run() {
  PATH=$work/bin:$PATH bash -c 'source "$1/scripts/lib/common.sh" && freeglut_windows' bash "$source" 2>>"$work/said"
}
builds() { wc -l <"$BUILDS" 2>/dev/null || echo 0; }

prefix=$(run)
check "the first run builds freeglut ($(builds) builds) into $prefix" "$(
  [[ $(builds) -eq 1 && -s $prefix/lib/libfreeglut_static.a ]] && echo yes || echo no)"
run >/dev/null
check "the next run takes the cached build ($(builds) builds)" "$([[ $(builds) -eq 1 ]] && echo yes || echo no)"

# How a cached build can differ from what was built.
damages=(
  'truncate --size=0 "$prefix/lib/libfreeglut_static.a"'
  'rm "$prefix/include/GL/freeglut.h"'
  'echo planted >"$prefix/lib/libplanted.a"'
  'rm "$prefix/.sha256"; touch "$prefix/.complete"'
)
for damage in "${damages[@]}"; do
  before=$(builds)
  eval "$damage"
  again=$(run)
  check "a cached build after \`$damage\` is built again" "$(
    [[ $again == "$prefix" && $(builds) -eq $((before + 1)) && -s $prefix/lib/libfreeglut_static.a &&
      -f $prefix/include/GL/freeglut.h && ! -e $prefix/lib/libplanted.a ]] && echo yes || echo no)"
done

checks_end "freeglut's cached Windows build"
