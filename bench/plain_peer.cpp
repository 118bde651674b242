// Compiled on its own with -O3 and the build machine's whole instruction
// set by the project's compiler, which PEER_LABEL names (bench/CMakeLists.txt); the project's -ffp-contract=off keeps
// each operation a rounding of its own, so the result is the model's and the benchmark checks it bit for bit before
// timing it.
#include "plain_peer.h"

#include <array>
#include <cstddef>

#include "simulation.h"

void plainPeerStep(int size, float f, float k, float ru, float rv, const float* __restrict u, const float* __restrict v,
                   float* __restrict uNext, float* __restrict vNext) {
  const std::ptrdiff_t n = size;
  const PeerRates rates{f, ru, rv, k + f};
  for (std::ptrdiff_t i = 1; i < n - 1; ++i) {
    for (std::ptrdiff_t j = 1; j < n - 1; ++j) {
      peerCell(n, rates, u, v, uNext, vNext, i * n + j);
    }
  }
  clearPeerRing(n, uNext, vNext);
}

namespace {
// A few peers at most: the flat loop, and the span loop and the Highway
// loop by each compiler found.
constexpr int kMostPeers = 16;
std::array<Peer, kMostPeers> peers{};
int peerCount = 0;

// The flat loop is one of them.
const bool kFlatRegistered = (registerPeer(PEER_LABEL, plainPeerStep), true);
}  // namespace

void registerPeer(const char* name, PeerStep step) {
  if (peerCount < kMostPeers) {
    peers[static_cast<std::size_t>(peerCount++)] = Peer{name, step};
  }
}

const Peer* registeredPeers(int& count) {
  count = peerCount;
  return peers.data();
}
