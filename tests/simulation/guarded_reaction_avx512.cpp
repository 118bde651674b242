// The guarded path's reaction term over one register of the 16-cell lanes,
// for the kernel tests; this source alone is compiled for AVX-512F, and the
// tests call it only where the CPU runs the AVX-512F kernel.
#if defined(__x86_64__) || defined(__i386__)

#include <cstring>

#include "guarded_reaction_lanes.h"
#include "step_avx512.h"
#include "step_rows.h"

void guardedReactionAvx512(const float* u, const float* v, float* reaction) {
  using Lanes = Avx512Lanes;
  Lanes::store(reaction, guardedReaction<Lanes>(Lanes::load(u), Lanes::load(v)));
}

#endif
