// One tick of 20 sub-steps in two phases of the pattern: fading (300
// sub-steps after reset, when much of the grid holds values of v on their
// way down to 0) and filled (3000, when the pattern covers the grid). The
// contenders: the plainly written reference; the program's
// Simulation::step, and on x86 the same with its widest kernel capped at
// each narrower vector kernel, as on a CPU without the wider ones; each
// kernel the CPU can run, and each x86 vector kernel with every row on its
// plain path (unguarded); the peer, a plain loop compiled for this
// machine's whole instruction set; with --against=MODULE,
// Simulation::step of another revision (scripts/bench.sh --against builds
// the module); and on x86, for each vector width the CPU runs, the same
// arithmetic on values held in registers (the bound) and the tick's adds
// alone at the measured add throughput (the add-pipe limit).
// Every iteration starts from the same snapshot, so every contender does
// exactly the same work; the peer, the capped steps and the other revision
// are checked bit for bit against the reference first. scripts/bench.sh
// runs this and turns the medians into a table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <dlfcn.h>

#include "against_core.h"
#include "compute_bound.h"
#include "plain_peer.h"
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

// Simulation::step as it runs on a CPU whose widest kernel is the named
// one: the variant step's choice would make among those up to that one,
// run through the core's own stepWithVariant.
struct CappedStep {
  explicit CappedStep(std::string_view widest) {
    for (const StepVariant& candidate : stepVariants()) {
      if (candidate.supported) {
        variant = &candidate;
      }
      if (candidate.name == widest) {
        break;
      }
    }
  }
  void operator()(Simulation& simulation) const { stepWithVariant(simulation, *variant); }

  const StepVariant* variant = &stepVariants().front();
};

void cappedStepTick(benchmark::State& state, const char* widest, const Simulation* from) {
  Simulation simulation;
  CappedStep step(widest);
  const auto restoreSimulation = [&] { restore(simulation, *from); };
  const auto stepOnce = [&] { step(simulation); };
  timeTicks(state, restoreSimulation, stepOnce);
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

// One sub-step of a peer, with the exchange done here as step does it.
void peerSubstep(PeerStep step, Simulation& simulation) {
  step(simulation.size, simulation.f, simulation.k, simulation.ru, simulation.rv, simulation.u[0], simulation.v[0],
       simulation.uNext[0], simulation.vNext[0]);
  std::swap(simulation.u, simulation.uNext);
  std::swap(simulation.v, simulation.vNext);
}

void peerTick(benchmark::State& state, PeerStep step, const Simulation* from) {
  Simulation simulation;
  const auto start = [&] { restore(simulation, *from); };
  const auto substep = [&] { peerSubstep(step, simulation); };
  timeTicks(state, start, substep);
}

// The other revision's core, loaded from its module.
struct Against {
  void* (*create)();
  void (*load)(void*, int, float, float, float, float, const float*, const float*, const float*, const float*);
  void (*step)(void*);
  const float* (*u)(const void*);
  const float* (*v)(const void*);
  // Null where the module is of a revision before these two.
  const void* (*capped)(const char*);
  void (*stepCapped)(void*, const void*);
};

void loadState(const Against& against, void* simulation, const Simulation& from) {
  against.load(simulation, from.size, from.f, from.k, from.ru, from.rv, from.u[0], from.uNext[0], from.v[0],
               from.vNext[0]);
}

void againstTick(benchmark::State& state, const Against* against, const Simulation* from) {
  void* simulation = against->create();
  const auto load = [&] { loadState(*against, simulation, *from); };
  const auto step = [&] { against->step(simulation); };
  timeTicks(state, load, step);
}

// The other revision's step with its kernel capped, by the module's handle.
void againstCappedTick(benchmark::State& state, const Against* against, const void* variant, const Simulation* from) {
  void* simulation = against->create();
  const auto load = [&] { loadState(*against, simulation, *from); };
  const auto step = [&] { against->stepCapped(simulation, variant); };
  timeTicks(state, load, step);
}

// Whether a tick of stepOnce on a simulation that holds the snapshot gives
// the reference's tick, bit for bit; u and v are read through the given
// functions after the tick.
bool matchesReferenceTick(const Simulation& from, const auto& stepOnce, const auto& cellsOf) {
  ReferenceModel reference(from);
  for (int n = 0; n < kSubstepsPerTick; ++n) {
    stepOnce();
    reference.step();
  }
  const auto [u, v] = cellsOf();
  const std::size_t bytes = reference.u.size() * sizeof(float);
  return std::memcmp(u, reference.u.data(), bytes) == 0 && std::memcmp(v, reference.v.data(), bytes) == 0;
}

bool peerIsExact(const Simulation& from, PeerStep step) {
  Simulation simulation;
  restore(simulation, from);
  const auto stepOnce = [&] { peerSubstep(step, simulation); };
  const auto cells = [&] { return std::pair{simulation.u[0], simulation.v[0]}; };
  return matchesReferenceTick(from, stepOnce, cells);
}

// Whether a tick of step with its widest kernel capped at widest gives the
// reference's tick.
bool cappedStepIsExact(const Simulation& from, const char* widest) {
  Simulation simulation;
  restore(simulation, from);
  CappedStep step(widest);
  const auto stepOnce = [&] { step(simulation); };
  const auto cells = [&] { return std::pair{simulation.u[0], simulation.v[0]}; };
  return matchesReferenceTick(from, stepOnce, cells);
}

// The other revision's module, or a message on stderr and false.
bool openAgainst(const char* path, Against& against) {
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "step_bench: cannot load %s: %s\n", path, dlerror());
    return false;
  }
  against.create = reinterpret_cast<void* (*)()>(dlsym(module, "morvaneAgainstCreate"));
  against.load = reinterpret_cast<decltype(against.load)>(dlsym(module, "morvaneAgainstLoad"));
  against.step = reinterpret_cast<void (*)(void*)>(dlsym(module, "morvaneAgainstStep"));
  against.u = reinterpret_cast<decltype(against.u)>(dlsym(module, "morvaneAgainstU"));
  against.v = reinterpret_cast<decltype(against.v)>(dlsym(module, "morvaneAgainstV"));
  against.capped = reinterpret_cast<decltype(against.capped)>(dlsym(module, "morvaneAgainstCapped"));
  against.stepCapped = reinterpret_cast<decltype(against.stepCapped)>(dlsym(module, "morvaneAgainstStepCapped"));
  if (against.capped == nullptr || against.stepCapped == nullptr) {
    against.capped = nullptr;
    against.stepCapped = nullptr;
  }
  if (against.create == nullptr || against.load == nullptr || against.step == nullptr || against.u == nullptr ||
      against.v == nullptr) {
    std::fprintf(stderr, "step_bench: %s lacks the functions of against_core.h\n", path);
    return false;
  }
  return true;
}

#if defined(__x86_64__) || defined(__i386__)
// The arithmetic of a tick alone, and its adds alone. Timed like the
// others, one tick per iteration, but with nothing to restore.
void boundTick(benchmark::State& state, void (*bound)(int, float, float, float, float), const Simulation* from) {
  const int cells = (from->size - 2) * (from->size - 2);
  while (state.KeepRunning()) {
    bound(cells, from->f, from->k, from->ru, from->rv);
  }
  state.counters["substeps"] = kSubstepsPerTick;
  state.counters["cells"] = static_cast<double>(cells);
}

void limitTick(benchmark::State& state, void (*limit)(int), const Simulation* from) {
  const int cells = (from->size - 2) * (from->size - 2);
  while (state.KeepRunning()) {
    limit(cells);
  }
  state.counters["substeps"] = kSubstepsPerTick;
  state.counters["cells"] = static_cast<double>(cells);
}

// Whether this CPU runs the core's kernel of that name.
bool runs(std::string_view kernel) {
  return std::ranges::any_of(stepVariants(),
                             [&](const StepVariant& variant) { return variant.supported && variant.name == kernel; });
}

// The bound and the limit of each vector width, under the name of the
// kernel of that width.
struct Width {
  const char* kernel;
  void (*bound)(int, float, float, float, float);
  void (*limit)(int);
};
constexpr Width kWidths[] = {{"sse2", computeBoundTickSse2, addLimitTickSse2},
                             {"avx", computeBoundTickAvx, addLimitTickAvx},
                             {"avx512", computeBoundTickAvx512, addLimitTickAvx512}};
#endif

}  // namespace

int main(int argc, char** argv) {
  // --against=MODULE, taken out before the benchmark library reads the rest.
  const char* againstPath = nullptr;
  int kept = 1;
  for (int a = 1; a < argc; ++a) {
    if (std::strncmp(argv[a], "--against=", 10) == 0) {
      againstPath = argv[a] + 10;
    } else {
      argv[kept++] = argv[a];
    }
  }
  argc = kept;
  Against against{};
  if (againstPath != nullptr && !openAgainst(againstPath, against)) {
    return 1;
  }

  std::vector<benchmark::internal::Benchmark*> registered;
  for (const Phase& phase : kPhases) {
    const Simulation* from = grown(phase.substepsAfterReset);
    const std::string prefix = std::string(phase.name) + "/";
    int peerCount = 0;
    const Peer* firstPeer = registeredPeers(peerCount);
    const std::span<const Peer> peers(firstPeer, static_cast<std::size_t>(peerCount));
    for (const Peer& peer : peers) {
      if (!peerIsExact(*from, peer.step)) {
        std::fprintf(stderr, "step_bench: the peer %s differs from the reference in the %s phase\n", peer.name,
                     phase.name);
        return 1;
      }
    }
    if (againstPath != nullptr) {
      void* other = against.create();
      loadState(against, other, *from);
      const auto stepOther = [&] { against.step(other); };
      const auto otherCells = [&] { return std::pair{against.u(other), against.v(other)}; };
      if (!matchesReferenceTick(*from, stepOther, otherCells)) {
        std::fprintf(stderr, "step_bench: %s differs from the reference in the %s phase\n", againstPath, phase.name);
        return 1;
      }
    }
    registered.push_back(benchmark::RegisterBenchmark((prefix + "reference").c_str(), referenceTick, from));
    registered.push_back(benchmark::RegisterBenchmark((prefix + "simulation").c_str(), simulationTick, from));
#if defined(__x86_64__) || defined(__i386__)
    // Step as on a CPU without the wider kernels this one runs: capped at
    // each x86 vector kernel short of the widest supported.
    const std::span<const StepVariant> variants = stepVariants();
    const auto widest = std::ranges::find_if(variants.rbegin(), variants.rend(),
                                             [](const StepVariant& variant) { return variant.supported; });
    for (const StepVariant& variant : variants) {
      if (!variant.supported || std::string_view(variant.name) == "scalar" || &variant == &*widest) {
        continue;
      }
      if (!cappedStepIsExact(*from, variant.name)) {
        std::fprintf(stderr, "step_bench: step capped at %s differs from the reference in the %s phase\n", variant.name,
                     phase.name);
        return 1;
      }
      registered.push_back(benchmark::RegisterBenchmark((prefix + "simulation/" + variant.name).c_str(), cappedStepTick,
                                                        variant.name, from));
      // The other revision capped alike, where it can be: like with like.
      const void* otherCapped =
          againstPath != nullptr && against.capped != nullptr ? against.capped(variant.name) : nullptr;
      if (otherCapped != nullptr) {
        void* other = against.create();
        loadState(against, other, *from);
        const auto stepOther = [&] { against.stepCapped(other, otherCapped); };
        const auto otherCells = [&] { return std::pair{against.u(other), against.v(other)}; };
        if (!matchesReferenceTick(*from, stepOther, otherCells)) {
          std::fprintf(stderr, "step_bench: %s capped at %s differs from the reference in the %s phase\n", againstPath,
                       variant.name, phase.name);
          return 1;
        }
        registered.push_back(benchmark::RegisterBenchmark((prefix + "against/" + variant.name).c_str(),
                                                          againstCappedTick, &against, otherCapped, from));
      }
    }
#endif
    for (const StepVariant& variant : stepVariants()) {
      if (variant.supported) {
        registered.push_back(benchmark::RegisterBenchmark((prefix + "kernel/" + variant.name).c_str(), kernelTick<true>,
                                                          variant.kernel, from));
#if defined(__x86_64__) || defined(__i386__)
        // The x86 vector kernels may have a guarded path; the others do not.
        if (std::string_view(variant.name) != "scalar") {
          registered.push_back(benchmark::RegisterBenchmark((prefix + "unguarded/" + variant.name).c_str(),
                                                            kernelTick<false>, variant.kernel, from));
        }
#endif
      }
    }
    for (const Peer& peer : peers) {
      registered.push_back(
          benchmark::RegisterBenchmark((prefix + "peer/" + peer.name).c_str(), peerTick, peer.step, from));
    }
    if (againstPath != nullptr) {
      registered.push_back(benchmark::RegisterBenchmark((prefix + "against").c_str(), againstTick, &against, from));
    }
#if defined(__x86_64__) || defined(__i386__)
    for (const Width& width : kWidths) {
      if (runs(width.kernel)) {
        registered.push_back(
            benchmark::RegisterBenchmark((prefix + "bound/" + width.kernel).c_str(), boundTick, width.bound, from));
        registered.push_back(
            benchmark::RegisterBenchmark((prefix + "limit/" + width.kernel).c_str(), limitTick, width.limit, from));
      }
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
