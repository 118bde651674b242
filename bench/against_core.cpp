// Compiled by scripts/bench.sh against an earlier revision's simulation.h
// and linked with that revision's core into a module that exports only the
// functions of against_core.h. It needs of that core no more than what
// every revision since the vector kernels has: Simulation's constructor,
// step(), size, the rates and the four grids as row tables of one block.
#include "against_core.h"

#include <algorithm>
#include <cstddef>

#include "simulation.h"

#define MORVANE_EXPORT __attribute__((visibility("default")))

extern "C" {

MORVANE_EXPORT void* morvaneAgainstCreate() { return new Simulation; }

MORVANE_EXPORT void morvaneAgainstLoad(void* opaque, int size, float f, float k, float ru, float rv, const float* u,
                                       const float* uNext, const float* v, const float* vNext) {
  auto& simulation = *static_cast<Simulation*>(opaque);
  const auto cells = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  std::copy_n(u, cells, simulation.u[0]);
  std::copy_n(uNext, cells, simulation.uNext[0]);
  std::copy_n(v, cells, simulation.v[0]);
  std::copy_n(vNext, cells, simulation.vNext[0]);
  simulation.f = f;
  simulation.k = k;
  simulation.ru = ru;
  simulation.rv = rv;
}

MORVANE_EXPORT void morvaneAgainstStep(void* simulation) { static_cast<Simulation*>(simulation)->step(); }

MORVANE_EXPORT const float* morvaneAgainstU(const void* simulation) {
  return static_cast<const Simulation*>(simulation)->u[0];
}

MORVANE_EXPORT const float* morvaneAgainstV(const void* simulation) {
  return static_cast<const Simulation*>(simulation)->v[0];
}
}
