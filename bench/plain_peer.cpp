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
  const float killPlusFeed = k + f;
  for (std::ptrdiff_t i = 1; i < n - 1; ++i) {
    for (std::ptrdiff_t j = 1; j < n - 1; ++j) {
      const std::ptrdiff_t c = i * n + j;
      const float cu = u[c];
      const float cv = v[c];
      const float lu = ((u[c - n] - 2.0F * cu) + u[c + n]) + ((u[c - 1] - 2.0F * cu) + u[c + 1]);
      const float lv = ((v[c - n] - 2.0F * cv) + v[c + n]) + ((v[c - 1] - 2.0F * cv) + v[c + 1]);
      const float reaction = (cv * cu) * cv;
      uNext[c] = ((((lu * ru) - reaction) + ((1.0F - cu) * f)) * kTimeStep) + cu;
      vNext[c] = ((((lv * rv) + reaction) - (killPlusFeed * cv)) * kTimeStep) + cv;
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
