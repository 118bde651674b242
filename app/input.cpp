#include <cstdint>

#include "app.h"
#include "global.h"

// In each pair the first key raises the rate and the second lowers it, as
// the overlay's legend shows. Rates have no bounds; nothing quits.
void onKeyboard(unsigned char key, int /*x*/, int /*y*/) {
  switch (key) {
    case '1':
      simulation.f += kReactionKeyStep;
      break;
    case '2':
      simulation.f += -kReactionKeyStep;
      break;
    case 'q':
      simulation.k += kReactionKeyStep;
      break;
    case 'w':
      simulation.k += -kReactionKeyStep;
      break;
    case 'a':
      simulation.ru += kDiffusionKeyStep;
      break;
    case 's':
      simulation.ru += -kDiffusionKeyStep;
      break;
    case 'z':
      simulation.rv += kDiffusionKeyStep;
      break;
    case 'x':
      simulation.rv += -kDiffusionKeyStep;
      break;
    case 'i':
      simulation.reset();
      break;
    default:
      break;
  }
}

// The scale is fixed at grid cells per window pixel of the initial window,
// so a resized window maps its far parts outside the grid, where the
// eraser clips or ignores them. The product is formed in 64 bits: x * 200
// overflows int for pointer positions far outside the window, and the
// quotient of the wide product always fits an int again.
void onMotion(int x, int y) {
  const auto i = static_cast<int>(std::int64_t{x} * kGridSize / kWindowSize);
  const auto j = static_cast<int>(std::int64_t{y} * kGridSize / kWindowSize);
  simulation.erase(i, j);
}
