#!/usr/bin/env bash
# Builds the optimised core and times one tick of 20 sub-steps in two phases
# of the pattern, fading (300 sub-steps after reset) and filled (3000): the
# plainly written reference, the program's Simulation::step, each kernel
# this CPU can run, each x86 vector kernel with no row on its guarded path
# (unguarded), each kernel as it was before (the baseline) and the same
# arithmetic with every value in registers (the compute bound). Figures
# move from one process to the next on a shared machine, so the benchmark
# runs in several processes, each taking the median of randomly interleaved
# repetitions; the table shows medians over the processes of each process's
# ratios.
#   scripts/bench.sh [processes]    (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/quietly.sh
source scripts/lib/quietly.sh

processes=${1:-5}

source scripts/lib/progress.sh

scripts/install-deps.sh test
progress_stage bench 1 2 "build step_bench (release preset)"
quietly cmake --preset release
quietly cmake --build --preset release --target step_bench

progress_stage bench 2 2 "time both phases in $processes processes, about a minute each"
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
progress_start "bench" "$processes" processes
for process in $(seq 1 "$processes"); do
  build/release/bench/step_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true --benchmark_format=json \
    >"$runs/$process.json" 2>/dev/null
  progress_step
done
progress_end "done"

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "One tick = 20 sub-steps over 198 x 198 cells; medians over $processes processes x 9 repetitions"
echo "x reference: speed-up over the plain loop; / bound: time over the compute bound;"
echo "x baseline: speed-up over the same kernel as it was before rows were swept from column 0"
echo
jq -rs '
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
  # Narrowest kernel first; the program runs the widest one present.
  | (["scalar", "sse2", "avx", "neon"] | map("kernel/" + .) | map(select(. as $k | $found | index($k) != null)))
    as $kernels
  | (["reference", "simulation"] + $kernels + ($kernels | map(sub("^kernel/"; "unguarded/")))
     + ($kernels | map(sub("^kernel/"; "baseline/"))) + ["bound"]
     | map(select(. as $k | $found | index($k) != null))) as $present
  | ($present | index("bound") != null) as $hasBound
  # What each contender is compared with as its baseline: a kernel with its
  # own earlier version, Simulation::step with that of the widest kernel.
  | def baselineOf($name):
      (if $name == "simulation" then ($kernels | last) else $name end | sub("^(kernel|unguarded)/"; "baseline/")) as $b
      | if ($name | test("^(kernel|unguarded)/")) or $name == "simulation" then
          (if ($present | index($b)) != null then $b else null end)
        else null end;
    def ratio($phase; $over; $under): $processes | map(.["\($phase)/\($over)"] / .["\($phase)/\($under)"]) | median | fixed(2);
    def cell($phase; $name):
      ($processes | map(.["\($phase)/\($name)"]) | median) as $tick
      | "\($tick * 1000 / (20 * 198 * 198) | fixed(3)) | \(ratio($phase; "reference"; $name))"
        + (if $hasBound then " | \(ratio($phase; $name; "bound"))" else "" end)
        + " | \(baselineOf($name) as $b | if $b == null then "" else ratio($phase; $b; $name) end)";
    (if $hasBound then
       "| sub-step | fading ns/cell | x reference | / bound | x baseline | filled ns/cell | x reference | / bound | x baseline |",
       "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
     else
       "| sub-step | fading ns/cell | x reference | x baseline | filled ns/cell | x reference | x baseline |",
       "|---|---:|---:|---:|---:|---:|---:|"
     end),
    ($present[] as $name | "| \($name) | \(cell("fading"; $name)) | \(cell("filled"; $name)) |"),
    "",
    "Speed-up of simulation over its baseline per process, fading: \($processes | map(.["fading/\(baselineOf("simulation"))"] / .["fading/simulation"] | fixed(2)) | join(", "))",
    "filled: \($processes | map(.["filled/\(baselineOf("simulation"))"] / .["filled/simulation"] | fixed(2)) | join(", "))",
    ($kernels[] | sub("^kernel/"; "") as $k | select($present | index("unguarded/\($k)") != null)
     | "Speed-up of kernel/\($k) over unguarded/\($k) per process, fading: \($processes | map(.["fading/unguarded/\($k)"] / .["fading/kernel/\($k)"] | fixed(2)) | join(", ")); filled: \($processes | map(.["filled/unguarded/\($k)"] / .["filled/kernel/\($k)"] | fixed(2)) | join(", "))")
' "$runs"/*.json
