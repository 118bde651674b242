#include <cstdint>

#include "app.h"
#include "global.h"

namespace {

// Rate steps, single-precision constants: a decrease adds the negation.
constexpr float kReactionStep = 0.001F;   // f and k; bits 0x3A83126F
constexpr float kDiffusionStep = 0.002F;  // ru and rv; bits 0x3B03126F

}  // namespace

// In each pair the first key raises the rate and the second lowers it, as
// the overlay's legend shows. Rates have no bounds; nothing quits.
void onKeyboard(unsigned char key, int /*x*/, int /*y*/) {
  switch (key) {
    case '1':
      simulation.f += kReactionStep;
      break;
    case '2':
      simulation.f += -kReactionStep;
      break;
    case 'q':
      simulation.k += kReactionStep;
      break;
    case 'w':
      simulation.k += -kReactionStep;
      break;
    case 'a':
      simulation.ru += kDiffusionStep;
      break;
    case 's':
      simulation.ru += -kDiffusionStep;
      break;
    case 'z':
      simulation.rv += kDiffusionStep;
      break;
    case 'x':
      simulation.rv += -kDiffusionStep;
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
