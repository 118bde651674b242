// Compiled on its own with -O3 and the build machine's whole instruction
// set (bench/CMakeLists.txt); the project's -ffp-contract=off keeps each
// operation a rounding of its own, so the result is the model's and the
// benchmark checks it bit for bit before timing it.
#include "plain_peer.h"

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
