// The sub-step as people write it plainly, for the compiler to vectorise
// for the machine it is built on: the peers the kernels must beat.
#pragma once

#include <cstddef>

#include "simulation.h"

// One sub-step over row-major size x size blocks that do not overlap:
// the interior of uNext and vNext from u and v, the outer ring but the
// corners as 0.
using PeerStep = void (*)(int size, float f, float k, float ru, float rv, const float* u, const float* v, float* uNext,
                          float* vNext);

// The flat loop: one loop nest over the interior, restrict pointers.
void plainPeerStep(int size, float f, float k, float ru, float rv, const float* u, const float* v, float* uNext,
                   float* vNext);

// The rates as the peers' cells read them.
struct PeerRates {
  float f;
  float ru;
  float rv;
  float killPlusFeed;  // k + f, as the model adds them once a sub-step
};

// One interior cell c of row-major n x n blocks, each operation a
// single-precision rounding in the model's order. Inline, so each peer's
// compiler builds it into that peer's own loop.
inline void peerCell(std::ptrdiff_t n, const PeerRates& rates, const float* u, const float* v, float* uNext,
                     float* vNext, std::ptrdiff_t c) {
  const float cu = u[c];
  const float cv = v[c];
  const float lu = ((u[c - n] - 2.0F * cu) + u[c + n]) + ((u[c - 1] - 2.0F * cu) + u[c + 1]);
  const float lv = ((v[c - n] - 2.0F * cv) + v[c + n]) + ((v[c - 1] - 2.0F * cv) + v[c + 1]);
  const float reaction = (cv * cu) * cv;
  uNext[c] = ((((lu * rates.ru) - reaction) + ((1.0F - cu) * rates.f)) * kTimeStep) + cu;
  vNext[c] = ((((lv * rates.rv) + reaction) - (rates.killPlusFeed * cv)) * kTimeStep) + cv;
}

// The outer ring of n x n blocks but the corners set to 0, as every peer
// ends its sub-step. Inline, so each peer's compiler builds its own.
inline void clearPeerRing(std::ptrdiff_t n, float* uNext, float* vNext) {
  for (std::ptrdiff_t m = 1; m < n - 1; ++m) {
    uNext[m * n] = 0.0F;
    uNext[m * n + n - 1] = 0.0F;
    vNext[m * n] = 0.0F;
    vNext[m * n + n - 1] = 0.0F;
    uNext[m] = 0.0F;
    uNext[(n - 1) * n + m] = 0.0F;
    vNext[m] = 0.0F;
    vNext[(n - 1) * n + m] = 0.0F;
  }
}

struct Peer {
  const char* name;  // how the benchmark shows it, with its compiler
  PeerStep step;
};

// Each peer object, whichever compiler built it, adds itself here before
// main runs (bench/CMakeLists.txt says which are built).
void registerPeer(const char* name, PeerStep step);
// The peers registered, in the order they were.
const Peer* registeredPeers(int& count);
