# shellcheck shell=bash
# The prologue the picture scripts share (pictures.sh, pattern-map.sh,
# icon.sh, screenshot.sh): from the top of the tree, the packages the tools
# need, then the tools built in the optimised release preset, whose builds
# they run from build/release.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
# shellcheck source=scripts/lib/quietly.sh
source scripts/lib/quietly.sh

# release_build WHAT TARGET...: installs the missing packages, then builds
# the TARGETs, saying so on stderr under the name WHAT; the configure and
# build output shows only when they fail.
release_build() {
  local what=$1
  shift
  scripts/install-deps.sh test
  echo "$what: building $* (release preset)" >&2
  quietly cmake --preset release
  quietly cmake --build --preset release --target "$@"
}
