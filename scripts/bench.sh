#!/usr/bin/env bash
# Builds the optimised core and times one tick of 20 sub-steps in two phases
# of the pattern, fading (300 sub-steps after reset) and filled (3000): the
# plainly written reference, the program's Simulation::step, the same with
# its widest kernel capped at each narrower x86 vector kernel (as on a CPU
# without the wider ones: simulation/avx, simulation/sse2), each kernel
# this CPU can run, each x86 vector kernel with no row on its guarded path
# (unguarded), the peers (plain loops at -O3 for this machine's whole
# instruction set: the flat loop nest, the span loop and, with Highway, the
# span on Highway, each by every compiler found; bench/CMakeLists.txt),
# Simulation::step of another revision (against, and capped alike where
# that revision can be: against/avx, against/sse2), and for
# each vector width the CPU runs the same arithmetic with every value in
# registers (bound) and the tick's adds alone at the measured add
# throughput (limit). Figures move from one process to the next on a
# shared machine, so the benchmark runs in several processes, each taking
# the median of randomly interleaved repetitions; the table shows medians
# over the processes of each process's figures and ratios.
#
# The other revision is built from git: its tree is checked out with
# `git worktree add` into a temporary directory, its own CMake builds its
# `simulation` library (position-independent, with that revision's own
# flags), and bench/against_core.cpp, compiled against its simulation.h, is
# linked with it into a module that keeps every symbol of that core to
# itself (-fvisibility=hidden, --exclude-libs). The benchmark loads the
# module, so both revisions are interleaved in one process. This works for
# every revision since the vector kernels (which have Simulation's
# constructor, step() and the row-table grids); capping needs its
# stepWithVariant. The worktree and the
# temporary directory are removed afterwards, on failure too.
#
#   scripts/bench.sh [--against REV] [processes]    (default 5 processes)
# REV defaults, on a branch, to the commit where it left main, and on main
# to HEAD's first parent (main before its latest merge or commit).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/common.sh
source scripts/lib/common.sh

against=
if [[ ${1:-} == --against ]]; then
  against=${2:?"--against needs a revision"}
  shift 2
fi
processes=${1:-5}
if [[ -z $against ]]; then
  # A branch against the point where it left main; main (or a branch with
  # nothing of its own) against its own first parent, which after a merge
  # is main as it was before it.
  against=$(git merge-base HEAD main 2>/dev/null || true)
  if [[ -z $against || $against == "$(git rev-parse HEAD)" ]]; then
    against=$(git rev-parse HEAD^1)
  fi
fi
against_name=$(git rev-parse --short "$against^{commit}")

scripts/install-deps.sh bench
progress_stage bench 1 3 "build step_bench (bench preset)"
quietly cmake --preset bench
quietly cmake --build --preset bench
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/bench/CMakeCache.txt)

progress_stage bench 2 3 "build the core of $against_name"
work=$(mktemp -d)
cleanup() {
  git worktree remove --force "$work/source" >/dev/null 2>&1 || true
  rm -rf "$work"
  git worktree prune
}
trap cleanup EXIT
trap 'exit 130' INT TERM
quietly git worktree add --detach "$work/source" "$against_name"
quietly cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_TOOLS=OFF -DMORVANE_BUILD_BENCH=OFF
quietly cmake --build "$work/build" --target simulation
# The core's archive, and where the revision has it, the archive of the
# failure reporting that the core stops through (a library of its own).
against_archives=("$work/build/simulation/libsimulation.a")
if [[ -f $work/build/simulation/libmorvane_failure.a ]]; then
  against_archives+=("$work/build/simulation/libmorvane_failure.a")
fi
"$cxx" -std=c++20 -O2 -fPIC -shared -fvisibility=hidden -ffp-contract=off -I"$work/source/simulation" \
  bench/against_core.cpp "${against_archives[@]}" -Wl,--exclude-libs,ALL -o "$work/against.so"

progress_stage bench 3 3 "time both phases in $processes processes, about three minutes each"
progress_start "bench" "$processes" processes
# Many short repetitions rather than a few long ones, the same time in all:
# interleaved more finely, every contender meets the same moments of a
# shared machine's load (the same core timed against itself, three
# processes: 9 of 0.2 s gave 0.67 to 1.45 from process to process, 45 of
# 0.04 s 0.97 to 1.03).
repetitions=45
for process in $(seq 1 "$processes"); do
  build/bench/bench/step_bench --against="$work/against.so" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.04 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/$process.json"
  progress_step
done
progress_end "done"

cpu_field() { sed -n "s/^$1[[:space:]]*: *//p" /proc/cpuinfo | head -1; }
widths=$(jq -r '[.benchmarks[] | .run_name | select(startswith("filled/bound/")) | sub("^filled/bound/"; "") | sub("/real_time$"; "")]
  | unique as $run | [["sse2", "SSE2 4 lanes"], ["avx", "AVX 8"], ["avx512", "AVX-512F 16"]]
  | map(select(.[0] as $k | $run | index($k) != null) | .[1]) | join(", ")' "$work/1.json")
# The cores this script may run on, as its affinity allows (taskset narrows
# it), and how many the machine has.
allowed=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
echo "CPU: $(cpu_field 'model name') (family $(cpu_field 'cpu family'), model $(cpu_field model));" \
  "run on cores $allowed ($(nproc) of $(nproc --all)); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Vector widths run: ${widths:-none}; compiler: $("$cxx" --version | head -1)"
echo "One tick = 20 sub-steps over 198 x 198 cells; medians over $processes processes x $repetitions repetitions;" \
  "against = Simulation::step of $against_name"
echo "x reference: speed-up over the plain loop; step's speed-up: this contender's time over Simulation::step's"
echo
jq -rs --arg against "$against_name" '
  def median: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def fixed(digits): (. * pow(10; digits) | round | tostring) as $d
    | ($d | length) as $n | if $n <= digits then "0." + ("0" * (digits - $n)) + $d
      else $d[0:$n - digits] + "." + $d[$n - digits:] end;
  # Per process: the median tick time in microseconds of each benchmark,
  # keyed by phase and contender.
  [.[] | [.benchmarks[] | select(.aggregate_name == "median")
          | {key: (.run_name | sub("/real_time$"; "")), value: .real_time}] | from_entries]
  | . as $processes
  | [$processes[0] | keys[] | select(startswith("fading/")) | sub("^fading/"; "")] as $found
  | ["scalar", "sse2", "avx", "avx512", "neon"] as $order
  | ($order | map(select(. as $k | $found | index("kernel/" + $k) != null))) as $kernels
  | (["reference", "simulation"] + ($kernels | map("simulation/" + .)) + ($kernels | map("kernel/" + .)) + ($kernels | map("unguarded/" + .))
     + ($found | map(select(startswith("peer/"))) | sort) + ["against"] + ($kernels | map("against/" + .))
     + ($kernels | map("bound/" + ., "limit/" + .))
     | map(select(. as $k | $found | index($k) != null))) as $present
  | ($present | map(select(startswith("peer/")))) as $peers
  | def ratios($phase; $over; $under): $processes | map(.["\($phase)/\($over)"] / .["\($phase)/\($under)"]);
    def ratio($phase; $over; $under): ratios($phase; $over; $under) | median | fixed(2);
    def each($phase; $over; $under): ratios($phase; $over; $under) | map(fixed(2)) | join(", ");
    def cell($phase; $name):
      ($processes | map(.["\($phase)/\($name)"]) | median) as $tick
      | "\($tick * 1000 / (20 * 198 * 198) | fixed(3)) | \(ratio($phase; "reference"; $name)) | \(ratio($phase; $name; "simulation"))";
    def shown($name): if $name == "against" or ($name | startswith("against/")) then $name + " (\($against))" else $name end;
    # The fastest peer of a phase: the least of the medians over the processes.
    def fastest($phase): $peers | min_by(. as $peer | $processes | map(.["\($phase)/\($peer)"]) | median);
    def overPeer($phase): fastest($phase) as $peer
      | "\(ratio($phase; $peer; "simulation")) over \($peer) (per process \(each($phase; $peer; "simulation")))";
    ($kernels | last) as $widest
    | "| contender | fading ns/cell | x reference | step'"'"'s speed-up | filled ns/cell | x reference | step'"'"'s speed-up |",
    "|---|---:|---:|---:|---:|---:|---:|",
    ($present[] as $name | "| \(shown($name)) | \(cell("fading"; $name)) | \(cell("filled"; $name)) |"),
    "",
    (select($peers | length > 0)
     | "Simulation::step over the fastest peer: fading \(overPeer("fading")), filled \(overPeer("filled"))"),
    "Fading time over filled time (a cell each): Simulation::step \($processes | map(.["fading/simulation"] / .["filled/simulation"]) | median | fixed(2)) (per process \($processes | map(.["fading/simulation"] / .["filled/simulation"] | fixed(2)) | join(", ")))",
    (select($present | index("against") != null)
     | "Simulation::step over \($against): fading \(ratio("fading"; "against"; "simulation")) (per process \(each("fading"; "against"; "simulation"))), filled \(ratio("filled"; "against"; "simulation")) (\(each("filled"; "against"; "simulation")))"),
    # Each capped step against the other revision capped alike, where that
    # revision can be capped; otherwise no comparison, since its uncapped
    # step runs a wider kernel.
    ($kernels[] as $k | select($present | index("simulation/\($k)") != null)
     | if $present | index("against/\($k)") != null then
         "Simulation::step capped at \($k) over \($against) capped at \($k): fading \(ratio("fading"; "against/" + $k; "simulation/" + $k)) (per process \(each("fading"; "against/" + $k; "simulation/" + $k))), filled \(ratio("filled"; "against/" + $k; "simulation/" + $k)) (\(each("filled"; "against/" + $k; "simulation/" + $k)))"
       elif $present | index("against") != null then
         "Simulation::step capped at \($k): not compared, \($against) cannot cap its step (no stepWithVariant)"
       else empty end),
    (select($present | index("limit/" + $widest) != null)
     | "Filled grid over the add-pipe limit of \($widest) (time / limit): Simulation::step \(ratio("filled"; "simulation"; "limit/" + $widest)) (per process \(each("filled"; "simulation"; "limit/" + $widest))), kernel/\($widest) \(ratio("filled"; "kernel/" + $widest; "limit/" + $widest)), bound/\($widest) \(ratio("filled"; "bound/" + $widest; "limit/" + $widest))"),
    ($kernels[] as $k | select($present | index("unguarded/\($k)") != null)
     | "Speed-up of kernel/\($k) over unguarded/\($k): fading \(ratio("fading"; "unguarded/" + $k; "kernel/" + $k)) (per process \(each("fading"; "unguarded/" + $k; "kernel/" + $k))), filled \(ratio("filled"; "unguarded/" + $k; "kernel/" + $k))")
' "$work"/*.json
