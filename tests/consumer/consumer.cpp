// Runs the kernel template, instantiated in this source with plain floats,
// and the reference side by side from the reset pattern, and reports the
// first cell where they differ. Compiled for this machine's instruction
// set with no floating-point flag of its own: only the core's targets can
// have kept the compiler from fusing a multiply and an add here.
#include <cstdio>
#include <cstring>
#include <vector>

#include "reference_model.h"
#include "simulation.h"
#include "step_kernels.h"
#include "step_rows.h"

namespace {
struct ConsumerTag;
using Lanes = FloatLanes<ConsumerTag>;

// Enough sub-steps for the seed's edge to grow, where the rounding of
// every term decides bits.
constexpr int kSubsteps = 200;

unsigned int bitsOf(float value) {
  unsigned int bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
}  // namespace

int main() {
  Simulation simulation;
  ReferenceModel reference(simulation);
  std::vector<float> u = reference.u;
  std::vector<float> v = reference.v;
  std::vector<float> uNext = reference.uNext;
  std::vector<float> vNext = reference.vNext;
  const int n = simulation.size;
  for (int step = 0; step < kSubsteps; ++step) {
    stepRows<Lanes, Lanes>(StepBlocks{n, simulation.f, simulation.k, simulation.ru, simulation.rv, u.data(), v.data(),
                                      uNext.data(), vNext.data(), nullptr});
    u.swap(uNext);
    v.swap(vNext);
    reference.step();
  }
  for (std::size_t cell = 0; cell < u.size(); ++cell) {
    if (bitsOf(u[cell]) != bitsOf(reference.u[cell]) || bitsOf(v[cell]) != bitsOf(reference.v[cell])) {
      std::fprintf(stderr,
                   "consumer: after %d sub-steps cell %zu differs from the reference: u %08X against %08X, "
                   "v %08X against %08X (a multiply and an add fused?)\n",
                   kSubsteps, cell, bitsOf(u[cell]), bitsOf(reference.u[cell]), bitsOf(v[cell]),
                   bitsOf(reference.v[cell]));
      return 1;
    }
  }
  std::printf("consumer: %d sub-steps match the reference bit for bit\n", kSubsteps);
  return 0;
}
