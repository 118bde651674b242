#!/usr/bin/env bash
# Builds the optimised core and times one tick of 20 sub-steps on a developed
# pattern: the plainly written reference, the program's Simulation::step and
# each kernel this CPU can run. Figures move from one process to the next on
# a shared machine, so the benchmark runs in several processes, each taking
# the median of randomly interleaved repetitions; the table shows the median
# over the processes, and the spread of the speed-up between them.
#   scripts/bench.sh [processes]    (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

processes=${1:-5}
scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target step_bench >/dev/null

runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
for process in $(seq 1 "$processes"); do
  build/release/bench/step_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true --benchmark_format=json \
    >"$runs/$process.json" 2>/dev/null
done

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "One tick = 20 sub-steps over 198 x 198 cells; medians over $processes processes x 9 repetitions"
echo
jq -rs '
  def median: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def fixed(digits): (. * pow(10; digits) | round | tostring) as $d
    | ($d | length) as $n | if $n <= digits then "0." + ("0" * (digits - $n)) + $d
      else $d[0:$n - digits] + "." + $d[$n - digits:] end;
  # Per process: the median tick time in microseconds of each benchmark.
  [.[] | [.benchmarks[] | select(.aggregate_name == "median")
          | {key: (.run_name | sub("^tick/"; "") | sub("/real_time$"; "")), value: .real_time}] | from_entries]
  | . as $processes
  | (["reference", "simulation"] + ($processes[0] | keys | map(select(startswith("kernel/"))))) as $names
  | ($processes | map(.reference / .simulation)) as $ratios
  | "| sub-step | ns per cell update | one tick (ms) | speed-up over reference |",
    "|---|---:|---:|---:|",
    ($names[] as $name
     | ($processes | map(.[$name]) | median) as $tick
     | ($processes | map(.reference / .[$name]) | median) as $speedup
     | "| \($name) | \($tick * 1000 / (20 * 198 * 198) | fixed(3)) | \($tick / 1000 | fixed(3)) | \($speedup | fixed(2)) |"),
    "",
    "Speed-up of simulation over reference, per process: \($ratios | map(fixed(2)) | join(", "))",
    "median \($ratios | median | fixed(2)), min \($ratios | min | fixed(2)), max \($ratios | max | fixed(2))"
' "$runs"/*.json
