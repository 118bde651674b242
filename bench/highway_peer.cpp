// The same span as span_peer.cpp written with Highway's static dispatch:
// the widest target the compiler flags allow (-march=native here), the
// body's centre loads and stores aligned, each operation the model's
// single-precision rounding in its order (Highway's Mul, Add and Sub; no
// MulAdd). bench/CMakeLists.txt builds it where hwy/highway.h is found,
// once with each compiler, naming it by PEER_LABEL.
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "plain_peer.h"
#include "simulation.h"

namespace {

namespace hn = hwy::HWY_NAMESPACE;

void highwayStep(int size, float f, float k, float ru, float rv, const float* __restrict u, const float* __restrict v,
                 float* __restrict uNext, float* __restrict vNext) {
  const std::ptrdiff_t n = size;
  const PeerRates rates{f, ru, rv, k + f};
  const hn::ScalableTag<float> d;
  const auto lanes = static_cast<std::ptrdiff_t>(hn::Lanes(d));
  const auto two = hn::Set(d, 2.0F);
  const auto one = hn::Set(d, 1.0F);
  const auto timeStep = hn::Set(d, kTimeStep);
  const auto vf = hn::Set(d, f);
  const auto vru = hn::Set(d, ru);
  const auto vrv = hn::Set(d, rv);
  const auto killPlusFeed = hn::Set(d, rates.killPlusFeed);
  const std::ptrdiff_t first = n + 1;
  const std::ptrdiff_t end = (n - 1) * n - 1;
  const auto aligned = [&](const float* block) {
    return reinterpret_cast<std::uintptr_t>(block) % (static_cast<std::uintptr_t>(lanes) * sizeof(float)) == 0;
  };
  std::ptrdiff_t c = first;
  for (; c < end && !aligned(uNext + c); ++c) {
    peerCell(n, rates, u, v, uNext, vNext, c);
  }
  const bool allAligned = aligned(u + c) && aligned(v + c) && aligned(vNext + c);
  for (; allAligned && c + lanes <= end; c += lanes) {
    const auto cu = hn::Load(d, u + c);
    const auto cv = hn::Load(d, v + c);
    const auto twoU = hn::Mul(two, cu);
    const auto twoV = hn::Mul(two, cv);
    const auto lu = hn::Add(hn::Add(hn::Sub(hn::LoadU(d, u + c - n), twoU), hn::LoadU(d, u + c + n)),
                            hn::Add(hn::Sub(hn::LoadU(d, u + c - 1), twoU), hn::LoadU(d, u + c + 1)));
    const auto lv = hn::Add(hn::Add(hn::Sub(hn::LoadU(d, v + c - n), twoV), hn::LoadU(d, v + c + n)),
                            hn::Add(hn::Sub(hn::LoadU(d, v + c - 1), twoV), hn::LoadU(d, v + c + 1)));
    const auto reaction = hn::Mul(hn::Mul(cv, cu), cv);
    hn::Store(
        hn::Add(hn::Mul(hn::Add(hn::Sub(hn::Mul(lu, vru), reaction), hn::Mul(hn::Sub(one, cu), vf)), timeStep), cu), d,
        uNext + c);
    hn::Store(hn::Add(hn::Mul(hn::Sub(hn::Add(hn::Mul(lv, vrv), reaction), hn::Mul(killPlusFeed, cv)), timeStep), cv),
              d, vNext + c);
  }
  for (; c < end; ++c) {
    peerCell(n, rates, u, v, uNext, vNext, c);
  }
  clearPeerRing(n, uNext, vNext);
}

const bool kRegistered = (registerPeer(PEER_LABEL, highwayStep), true);

}  // namespace
