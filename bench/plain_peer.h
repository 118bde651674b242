// The sub-step as people write it plainly, for the compiler to vectorise
// for the machine it is built on: the peers the kernels must beat.
#pragma once

#include <cstddef>

// One sub-step over row-major size x size blocks that do not overlap:
// the interior of uNext and vNext from u and v, the outer ring but the
// corners as 0.
using PeerStep = void (*)(int size, float f, float k, float ru, float rv, const float* u, const float* v, float* uNext,
                          float* vNext);

// The flat loop: one loop nest over the interior, restrict pointers.
void plainPeerStep(int size, float f, float k, float ru, float rv, const float* u, const float* v, float* uNext,
                   float* vNext);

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
