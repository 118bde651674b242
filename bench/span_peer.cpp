// The strongest plain loop we write for the sub-step, in the model's exact
// order: the interior swept as one span from its first cell to its last,
// ring columns included (recomputed, then set to 0), restrict pointers,
// the cells before the first 64-byte boundary done one by one so that the
// body's centre loads and stores are aligned, and `omp simd` on the body.
// bench/CMakeLists.txt compiles it once with each compiler it finds, at
// -O3 for the build machine's whole instruction set with -ffp-contract=off,
// naming the function (PEER_FUNCTION) and its label (PEER_LABEL) each time.
#include <cstddef>
#include <cstdint>

#include "plain_peer.h"
#include "simulation.h"

namespace {

// Cells first up to, not including, end.
inline void sweep(std::ptrdiff_t n, const PeerRates& rates, const float* __restrict u, const float* __restrict v,
                  float* __restrict uNext, float* __restrict vNext, std::ptrdiff_t first, std::ptrdiff_t end) {
#pragma omp simd
  for (std::ptrdiff_t c = first; c < end; ++c) {
    peerCell(n, rates, u, v, uNext, vNext, c);
  }
}

void spanStep(int size, float f, float k, float ru, float rv, const float* __restrict u, const float* __restrict v,
              float* __restrict uNext, float* __restrict vNext) {
  const std::ptrdiff_t n = size;
  const PeerRates rates{f, ru, rv, k + f};
  const std::ptrdiff_t first = n + 1;
  const std::ptrdiff_t end = (n - 1) * n - 1;
  constexpr std::uintptr_t kLine = 64;
  const auto offset = [](const float* block) { return reinterpret_cast<std::uintptr_t>(block) % kLine; };
  std::ptrdiff_t body = first;
  while (body < end && offset(uNext + body) != 0) {
    ++body;
  }
  sweep(n, rates, u, v, uNext, vNext, first, body);
  if (offset(u) == offset(uNext) && offset(v) == offset(uNext) && offset(vNext) == offset(uNext)) {
    // All four blocks at one offset within a line, as Simulation's are: the
    // body's centre cells are aligned in each.
    const auto* au = static_cast<const float*>(__builtin_assume_aligned(u + body, kLine));
    const auto* av = static_cast<const float*>(__builtin_assume_aligned(v + body, kLine));
    auto* aun = static_cast<float*>(__builtin_assume_aligned(uNext + body, kLine));
    auto* avn = static_cast<float*>(__builtin_assume_aligned(vNext + body, kLine));
    sweep(n, rates, au, av, aun, avn, 0, end - body);
  } else {
    sweep(n, rates, u, v, uNext, vNext, body, end);
  }
  clearPeerRing(n, uNext, vNext);
}

const bool kRegistered = (registerPeer(PEER_LABEL, spanStep), true);

}  // namespace
