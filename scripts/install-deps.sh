#!/usr/bin/env bash
# Installs the Debian packages a task needs, and only those missing.
#   scripts/install-deps.sh run    what building and running the simulator needs
#   scripts/install-deps.sh test   that, plus what the tests, tools, benchmarks and checks need
set -euo pipefail

run_packages=(cmake ninja-build g++ freeglut3-dev libgl-dev libgl1-mesa-dri)
# cairo and the DejaVu font draw the pattern map; jq reads the benchmark's JSON.
# The aarch64 cross compiler, qemu-user and the GoogleTest sources build and
# run the core's tests for 64-bit ARM (scripts/cross-test.sh).
test_packages=(pkg-config libgtest-dev libgmock-dev libbenchmark-dev jq xvfb libx11-dev libxtst-dev
  libpng-dev libcairo2-dev fonts-dejavu-core clang-format clang-tidy
  g++-aarch64-linux-gnu qemu-user googletest)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "error: these packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
