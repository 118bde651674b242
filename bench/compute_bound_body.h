// The bodies of the compute bound and the add-pipe limit over a GCC vector
// type of Width floats, included by one source per instruction set, each
// compiled for that set alone; the vector types are the kernels' (step_lanes.h).
#pragma once

#include "compute_bound.h"
#include "simulation.h"
#include "step_lanes.h"

namespace {

// Passes a register through an empty instruction, so the compiler must
// assume it changes there: it can neither hoist the work out of the loop nor
// see a constant's value. "v" allows every vector register of the target.
template <typename Reg>
inline void churn(Reg& value) {
  __asm__ volatile("" : "+v"(value));
}

template <typename Reg>
inline Reg broadcast(float value) {
  Reg lanes{};
  for (unsigned lane = 0; lane < sizeof(Reg) / sizeof(float); ++lane) {
    lanes[lane] = value;
  }
  return lanes;
}

template <typename Reg>
void boundTick(int cells, float f, float k, float ru, float rv) {
  constexpr int kWidth = sizeof(Reg) / sizeof(float);
  // Hidden, as in the kernels: the compiler would make 2 * x an x + x, and
  // the adds are the scarce pipes.
  Reg two = broadcast<Reg>(2.0F);
  Reg timeStep = broadcast<Reg>(kTimeStep);
  churn(two);
  churn(timeStep);
  const Reg one = broadcast<Reg>(1.0F);
  const Reg feed = broadcast<Reg>(f);
  const Reg diffusionU = broadcast<Reg>(ru);
  const Reg diffusionV = broadcast<Reg>(rv);
  const Reg killPlusFeed = broadcast<Reg>(k + f);
  Reg cu = broadcast<Reg>(0.5F);
  Reg cv = broadcast<Reg>(0.25F);
  Reg north = broadcast<Reg>(0.4F);
  Reg south = broadcast<Reg>(0.3F);
  Reg west = broadcast<Reg>(0.2F);
  Reg east = broadcast<Reg>(0.1F);
  const int groups = kSubstepsPerTick * ((cells + kWidth - 1) / kWidth);
  // One group a pass, so that the loop holds the operations of one group
  // and no more: the operation-count check reads them there.
#pragma GCC unroll 1
  for (int g = 0; g < groups; ++g) {
    churn(cu);
    churn(cv);
    churn(north);
    churn(south);
    churn(west);
    churn(east);
    // The operations of a kernel's group (step_rows.h), in the same order;
    // the neighbours of u and v come from the same four registers.
    const Reg reaction = (cv * cu) * cv;
    const Reg twoCu = two * cu;
    const Reg lu = ((north - twoCu) + south) + ((west - twoCu) + east);
    Reg nextU = ((((lu * diffusionU) - reaction) + ((one - cu) * feed)) * timeStep) + cu;
    const Reg twoCv = two * cv;
    const Reg lv = ((north - twoCv) + south) + ((west - twoCv) + east);
    Reg nextV = ((((lv * diffusionV) + reaction) - (killPlusFeed * cv)) * timeStep) + cv;
    churn(nextU);
    churn(nextV);
  }
}

template <typename Reg>
void addTick(int cells) {
  constexpr int kWidth = sizeof(Reg) / sizeof(float);
  Reg step = broadcast<Reg>(0x1p-20F);
  churn(step);
  Reg chains[kAddChains];
  for (int c = 0; c < kAddChains; ++c) {
    chains[c] = broadcast<Reg>(static_cast<float>(c));
  }
  const long adds = static_cast<long>(kAddsPerCell) * kSubstepsPerTick * ((cells + kWidth - 1) / kWidth);
  const long passes = (adds + kAddChains - 1) / kAddChains;
#pragma GCC unroll 1
  for (long pass = 0; pass < passes; ++pass) {
    for (Reg& chain : chains) {
      chain = chain + step;
    }
    churn(step);
  }
  for (Reg& chain : chains) {
    churn(chain);
  }
}

}  // namespace
