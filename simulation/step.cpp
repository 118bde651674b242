#include <utility>

#include "simulation.h"

// Every operation below is one single-precision rounding, in the order and
// grouping written; the build forbids contraction into fused multiply-add
// for these sources, since that would change the rounding.
void Simulation::step() {
  const int n = size;
  // Interior update: reads only u and v, writes only uNext and vNext, so the
  // order of visiting cells does not change the result.
  for (int i = 1; i <= n - 2; ++i) {
    for (int j = 1; j <= n - 2; ++j) {
      const float cu = u[i][j];
      const float cv = v[i][j];
      const float reaction = (cv * cu) * cv;
      const float lu = ((u[i - 1][j] - 2.0F * cu) + u[i + 1][j]) + ((u[i][j - 1] - 2.0F * cu) + u[i][j + 1]);
      uNext[i][j] = ((((lu * ru) - reaction) + ((1.0F - cu) * f)) * kTimeStep) + cu;
      const float lv = ((v[i - 1][j] - 2.0F * cv) + v[i + 1][j]) + ((v[i][j - 1] - 2.0F * cv) + v[i][j + 1]);
      vNext[i][j] = ((((lv * rv) + reaction) - ((k + f) * cv)) * kTimeStep) + cv;
    }
  }
  // The outer ring is held at 0. The corners are never written: reset puts
  // 0 there and nothing else touches them.
  for (int m = 1; m <= n - 2; ++m) {
    for (Grid next : {uNext, vNext}) {
      next[m][0] = 0.0F;
      next[m][n - 1] = 0.0F;
      next[0][m] = 0.0F;
      next[n - 1][m] = 0.0F;
    }
  }
  // Double buffering by exchange of the row-table pointers.
  std::swap(u, uNext);
  std::swap(v, vNext);
}
