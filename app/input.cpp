#include <cstdint>

#include "app.h"
#include "global.h"
#include "key_bindings.h"

// Rates have no bounds; nothing quits.
void onKeyboard(unsigned char key, int /*x*/, int /*y*/) {
  for (const RateKeys& keys : kRateKeys) {
    if (key == keys.raise) {
      simulation.*keys.rate += keys.step;
    } else if (key == keys.lower) {
      simulation.*keys.rate += -keys.step;
    }
  }
  if (key == kResetKey) {
    simulation.reset();
  }
}

// The scale is fixed at grid cells per window pixel of the initial window,
// so a resized window maps its far parts outside the grid, where the
// eraser clips or ignores them. The product is formed in 64 bits: x * kGridSize
// overflows int for pointer positions far outside the window, and the
// quotient of the wide product always fits an int again.
void onMotion(int x, int y) {
  const auto i = static_cast<int>(std::int64_t{x} * kGridSize / kWindowSize);
  const auto j = static_cast<int>(std::int64_t{y} * kGridSize / kWindowSize);
  simulation.erase(i, j);
}
