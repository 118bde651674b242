#include <algorithm>
#include <cstdint>

#include "simulation.h"

void Simulation::erase(int i, int j) {
  // Clip in 64-bit arithmetic: i ± kBrushReach would overflow int near its
  // ends. A range that clips to nothing leaves its loop without a pass.
  const std::int64_t i0 = std::max<std::int64_t>(std::int64_t{i} - kBrushReach, 0);
  const std::int64_t i1 = std::min<std::int64_t>(std::int64_t{i} + kBrushReach, size);
  const std::int64_t j0 = std::max<std::int64_t>(std::int64_t{j} - kBrushReach, 0);
  const std::int64_t j1 = std::min<std::int64_t>(std::int64_t{j} + kBrushReach, size);
  for (std::int64_t r = i0; r < i1; ++r) {
    for (std::int64_t c = j0; c < j1; ++c) {
      u[r][c] = 0.0F;
      v[r][c] = 0.0F;
    }
  }
}
