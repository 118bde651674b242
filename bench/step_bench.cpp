// One tick of 20 sub-steps on a developed pattern: the plainly written
// reference, the program's Simulation::step, and each kernel the CPU can
// run. Every iteration starts from the same snapshot, taken a few hundred
// sub-steps after reset, so every contender does exactly the same work.
// scripts/bench.sh runs this and turns the medians into a table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "reference_model.h"
#include "simulation.h"
#include "step_kernels.h"

namespace {

constexpr int kDevelopingSubsteps = 300;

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

const Simulation& developed() {
  static Simulation* const simulation = [] {
    auto* grown = new Simulation;
    for (int n = 0; n < kDevelopingSubsteps; ++n) {
      grown->step();
    }
    return grown;
  }();
  return *simulation;
}

// Copies the snapshot's cells into a simulation, whichever blocks its
// fields hold.
void restore(Simulation& simulation) {
  const Simulation& from = developed();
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

void referenceTick(benchmark::State& state) {
  const ReferenceModel snapshot(developed());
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

void simulationTick(benchmark::State& state) {
  Simulation simulation;
  timeTicks(
      state, [&] { restore(simulation); }, [&] { simulation.step(); });
}

// A kernel called directly, with the exchange done here as step does it.
void kernelTick(benchmark::State& state, StepKernel kernel) {
  Simulation simulation;
  timeTicks(
      state, [&] { restore(simulation); },
      [&] {
        kernel(StepBlocks{simulation.size, simulation.f, simulation.k, simulation.ru, simulation.rv, simulation.u[0],
                          simulation.v[0], simulation.uNext[0], simulation.vNext[0]});
        std::swap(simulation.u, simulation.uNext);
        std::swap(simulation.v, simulation.vNext);
      });
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<benchmark::internal::Benchmark*> registered;
  registered.push_back(benchmark::RegisterBenchmark("tick/reference", referenceTick));
  registered.push_back(benchmark::RegisterBenchmark("tick/simulation", simulationTick));
  for (const StepVariant& variant : stepVariants()) {
    if (variant.supported) {
      registered.push_back(benchmark::RegisterBenchmark((std::string("tick/kernel/") + variant.name).c_str(),
                                                        kernelTick, variant.kernel));
    }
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
