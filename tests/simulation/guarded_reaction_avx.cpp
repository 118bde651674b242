// The guarded path's reaction term over one register of the 8-cell lanes,
// for the kernel tests; this source alone is compiled for AVX, and the
// tests call it only where the CPU runs the AVX kernel.
#if defined(__x86_64__) || defined(__i386__)

#include "guarded_reaction_lanes.h"
#include "step_avx.h"
#include "step_rows.h"

void guardedReactionAvx(const float* u, const float* v, float* reaction) {
  using Lanes = AvxLanes;
  Lanes::store(reaction, guardedReaction<Lanes>(Lanes::load(u), Lanes::load(v)));
}

#endif
