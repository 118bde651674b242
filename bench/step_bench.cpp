// One tick of 20 sub-steps in two phases of the pattern: fading (300
// sub-steps after reset, when much of the grid holds values of v on their
// way down to 0) and filled (3000, when the pattern covers the grid). The
// contenders: the plainly written reference, the program's
// Simulation::step, each kernel the CPU can run, each x86 vector kernel
// with every row on its plain path (unguarded), each kernel as it was before
// rows were swept from column 0 (the baseline, in baseline/), and on x86
// with AVX the same arithmetic on values held in registers (the compute
// bound).
// Every iteration starts from the same snapshot, so every contender does
// exactly the same work. scripts/bench.sh runs this and turns the medians
// into a table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "baseline/baseline_kernels.h"
#include "compute_bound.h"
#include "reference_model.h"
#include "simulation.h"
#include "step_kernels.h"

namespace {

struct Phase {
  const char* name;
  int substepsAfterReset;
};
constexpr Phase kPhases[] = {{"fading", 300}, {"filled", 3000}};

// Times ticks of stepOnce, each started from the snapshot that restore puts
// back outside the timing, and records the tick's sub-steps and cell
// updates per sub-step for the script.
template <typename Restore, typename StepOnce>
void timeTicks(benchmark::State& state, Restore restore, StepOnce stepOnce) {
  while (state.KeepRunning()) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    for (int n = 0; n < kSubstepsPerTick; ++n) {
      stepOnce();
    }
    benchmark::ClobberMemory();
  }
  state.counters["substeps"] = kSubstepsPerTick;
  state.counters["cells"] = static_cast<double>((kGridSize - 2) * (kGridSize - 2));
}

// The pattern the given number of sub-steps after reset.
Simulation* grown(int substeps) {
  auto* simulation = new Simulation;
  for (int n = 0; n < substeps; ++n) {
    simulation->step();
  }
  return simulation;
}

// Copies a snapshot's cells into a simulation, whichever blocks its fields
// hold.
void restore(Simulation& simulation, const Simulation& from) {
  const auto cells = static_cast<std::size_t>(from.size) * static_cast<std::size_t>(from.size);
  for (const auto& [to, source] : {std::pair{simulation.u, from.u}, std::pair{simulation.uNext, from.uNext},
                                   std::pair{simulation.v, from.v}, std::pair{simulation.vNext, from.vNext}}) {
    std::copy_n(source[0], cells, to[0]);
  }
  simulation.f = from.f;
  simulation.k = from.k;
  simulation.ru = from.ru;
  simulation.rv = from.rv;
}

void referenceTick(benchmark::State& state, const Simulation* from) {
  const ReferenceModel snapshot(*from);
  ReferenceModel reference(snapshot);
  timeTicks(
      state,
      [&] {
        std::copy(snapshot.u.begin(), snapshot.u.end(), reference.u.begin());
        std::copy(snapshot.uNext.begin(), snapshot.uNext.end(), reference.uNext.begin());
        std::copy(snapshot.v.begin(), snapshot.v.end(), reference.v.begin());
        std::copy(snapshot.vNext.begin(), snapshot.vNext.end(), reference.vNext.begin());
      },
      [&] { reference.step(); });
}

void simulationTick(benchmark::State& state, const Simulation* from) {
  Simulation simulation;
  const auto restoreSimulation = [&] { restore(simulation, *from); };
  timeTicks(state, restoreSimulation, [&] { simulation.step(); });
}

// A kernel called directly, with the exchange done here as step does it.
// The rows to guard are those step would choose from the snapshot; Guarded
// false passes none, so every row takes the plain path.
template <bool Guarded>
void kernelTick(benchmark::State& state, StepKernel kernel, const Simulation* from) {
  Simulation simulation;
  std::array<bool, kGridSize> guardedRows{};
  findGuardedRows(from->v[0], from->size, guardedRows.data());
  const bool* rows = Guarded ? guardedRows.data() : nullptr;
  timeTicks(
      state, [&] { restore(simulation, *from); },
      [&] {
        kernel(StepBlocks{simulation.size, simulation.f, simulation.k, simulation.ru, simulation.rv, simulation.u[0],
                          simulation.v[0], simulation.uNext[0], simulation.vNext[0], rows});
        std::swap(simulation.u, simulation.uNext);
        std::swap(simulation.v, simulation.vNext);
      });
}

#if defined(__x86_64__) || defined(__i386__)
// The arithmetic of a tick alone. Timed like the others, one tick per
// iteration, but with nothing to restore.
void boundTick(benchmark::State& state, const Simulation* from) {
  const int cells = (from->size - 2) * (from->size - 2);
  while (state.KeepRunning()) {
    computeBoundTick(cells, from->f, from->k, from->ru, from->rv);
  }
  state.counters["substeps"] = kSubstepsPerTick;
  state.counters["cells"] = static_cast<double>(cells);
}

// Whether this CPU runs the core's kernel of that name.
bool runs(std::string_view kernel) {
  return std::ranges::any_of(stepVariants(),
                             [&](const StepVariant& variant) { return variant.supported && variant.name == kernel; });
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<benchmark::internal::Benchmark*> registered;
  for (const Phase& phase : kPhases) {
    const Simulation* from = grown(phase.substepsAfterReset);
    const std::string prefix = std::string(phase.name) + "/";
    registered.push_back(benchmark::RegisterBenchmark((prefix + "reference").c_str(), referenceTick, from));
    registered.push_back(benchmark::RegisterBenchmark((prefix + "simulation").c_str(), simulationTick, from));
    for (const StepVariant& variant : stepVariants()) {
      if (variant.supported) {
        registered.push_back(benchmark::RegisterBenchmark((prefix + "kernel/" + variant.name).c_str(), kernelTick<true>,
                                                          variant.kernel, from));
#if defined(__x86_64__) || defined(__i386__)
        // The x86 vector kernels have a guarded path; the others do not.
        if (std::string_view(variant.name) != "scalar") {
          registered.push_back(benchmark::RegisterBenchmark((prefix + "unguarded/" + variant.name).c_str(),
                                                            kernelTick<false>, variant.kernel, from));
        }
#endif
      }
    }
    // Each baseline under the name of the kernel it was.
    registered.push_back(benchmark::RegisterBenchmark((prefix + "baseline/scalar").c_str(), kernelTick<false>,
                                                      stepBaselineScalar, from));
#if defined(__x86_64__) || defined(__i386__)
    registered.push_back(
        benchmark::RegisterBenchmark((prefix + "baseline/sse2").c_str(), kernelTick<false>, stepBaselineSse2, from));
    if (runs("avx")) {
      registered.push_back(
          benchmark::RegisterBenchmark((prefix + "baseline/avx").c_str(), kernelTick<false>, stepBaselineAvx, from));
      registered.push_back(benchmark::RegisterBenchmark((prefix + "bound").c_str(), boundTick, from));
    }
#endif
  }
  for (benchmark::internal::Benchmark* benchmark : registered) {
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
