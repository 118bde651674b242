// Each sub-step kernel this build has, timed by itself in two phases of the
// pattern (fading, 300 sub-steps after reset; filled, 3000), with nothing
// but the C++ standard library, so that the same source times the native
// kernels and, built with Emscripten and run under node, the WebAssembly
// ones. Prints one line per phase and kernel: the phase, the kernel's
// name and the median time of a tick's 20 sub-steps per interior cell
// update, in nanoseconds. The kernels take turns tick by tick, each tick
// from the same snapshot, with the rows marked for the guarded path as
// Simulation::step marks them there. bench/web_bench.sh runs this in
// several processes of each kind and turns the medians into ratios.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "simulation.h"
#include "step_kernels.h"

namespace {

constexpr int kRounds = 100;

struct Blocks {
  std::vector<float> u, v, uNext, vNext;
};

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  constexpr std::array<std::pair<const char*, int>, 2> kPhases{{{"fading", 300}, {"filled", 3000}}};
  const auto cells = static_cast<std::size_t>(kGridSize) * kGridSize;
  const double updates = static_cast<double>(kSubstepsPerTick) * (kGridSize - 2) * (kGridSize - 2);
  for (const auto& [phase, substeps] : kPhases) {
    Simulation from;
    for (int n = 0; n < substeps; ++n) {
      from.step();
    }
    std::array<bool, kGridSize> guarded{};
    findGuardedRows(from.v[0], kGridSize, guarded.data());
    const Blocks snapshot{{from.u[0], from.u[0] + cells},
                          {from.v[0], from.v[0] + cells},
                          std::vector<float>(cells),
                          std::vector<float>(cells)};
    std::vector<StepVariant> kernels;
    for (const StepVariant& variant : stepVariants()) {
      if (variant.supported) {
        kernels.push_back(variant);
      }
    }
    std::vector<std::vector<double>> times(kernels.size());
    Blocks work = snapshot;
    for (int round = 0; round < kRounds; ++round) {
      for (std::size_t n = 0; n < kernels.size(); ++n) {
        work = snapshot;
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSubstepsPerTick; ++step) {
          kernels[n].kernel(StepBlocks{kGridSize, from.f, from.k, from.ru, from.rv, work.u.data(), work.v.data(),
                                       work.uNext.data(), work.vNext.data(), guarded.data()});
          std::swap(work.u, work.uNext);
          std::swap(work.v, work.vNext);
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        times[n].push_back(took.count() / updates);
      }
    }
    for (std::size_t n = 0; n < kernels.size(); ++n) {
      std::printf("%s %s %.4f\n", phase, kernels[n].name, medianOf(times[n]));
    }
  }
  return 0;
}
