// Random input through the callbacks themselves, interleaved with timer
// ticks and displays, as a long session would bring them. Meant for the
// sanitizer build, where any overflow or stray access stops the run.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

#include "app.h"
#include "global_simulation.h"
#include "grid_matchers.h"

namespace {

// Walks the four edges together, meeting each corner twice. Comparing bits is stricter than
// comparing with 0.0F, since a negative zero fails as well.
bool outerRingIsZero(Grid grid) {
  for (int m = 0; m < simulation.size; ++m) {
    for (const float cell : {grid[m][0], grid[m][simulation.size - 1], grid[0][m], grid[simulation.size - 1][m]}) {
      if (bitsOf(cell) != 0U) {
        return false;
      }
    }
  }
  return true;
}

// Pointer coordinates near the window, far outside it either way, and at
// the ends of int.
int pointerCoordinate(std::mt19937& random) {
  switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0:
      return std::uniform_int_distribution<int>(-50, 650)(random);
    case 1:
      return std::uniform_int_distribution<int>(-100000, 100000)(random);
    case 2:
      return std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(random);
    default:
      return std::uniform_int_distribution<int>(0, 1)(random) == 0 ? INT_MIN : INT_MAX;
  }
}

TEST_F(GlobalSimulation, TenThousandRandomEventsKeepTheRingAtZeroAndMoveRatesOnlyByTheirKeys) {
  constexpr unsigned int kSeed = 20261222U;
  std::mt19937 random(kSeed);
  // Kept as floats and advanced one step at a time, so that they round just as the simulation's
  // own rates do.
  float expectedRates[4] = {simulation.f, simulation.k, simulation.ru, simulation.rv};
  const RateMember rates[4] = {&Simulation::f, &Simulation::k, &Simulation::ru, &Simulation::rv};
  int keyCodesSeen[256] = {};

  for (int event = 0; event < 10000; ++event) {
    // Out of 100 events about 50 are keys, 46 pointer moves, 3 timer ticks and 1 a display. That
    // makes some 5000 keys, or about 20 for each of the 256 codes.
    const int kind = std::uniform_int_distribution<int>(0, 99)(random);
    if (kind < 50) {
      const auto key = static_cast<unsigned char>(std::uniform_int_distribution<int>(0, 255)(random));
      ++keyCodesSeen[key];
      onKeyboard(key, pointerCoordinate(random), pointerCoordinate(random));
      // A key without an effect leaves the expected rates alone, so a stray change shows in the
      // check below.
      if (const KeyEffect* bound = keyEffectOf(key); bound != nullptr) {
        for (int r = 0; r < 4; ++r) {
          if (rates[r] == bound->rate) {
            expectedRates[r] += bound->step;
          }
        }
      }
    } else if (kind < 96) {
      onMotion(pointerCoordinate(random), pointerCoordinate(random));
    } else if (kind < 99) {
      onTimer(0);
    } else {
      onDisplay();
    }
    // Checked after each event, so a failure names the very event that caused it.
    for (int r = 0; r < 4; ++r) {
      ASSERT_EQ(bitsOf(simulation.*rates[r]), bitsOf(expectedRates[r])) << "event " << event << ", seed " << kSeed;
    }
    if (event % 100 == 0) {
      for (Grid grid : {simulation.u, simulation.uNext, simulation.v, simulation.vNext}) {
        ASSERT_TRUE(outerRingIsZero(grid)) << "event " << event << ", seed " << kSeed;
      }
    }
  }
  // The last check in the loop is at event 9900, so this one covers the 99 events after it.
  for (Grid grid : {simulation.u, simulation.uNext, simulation.v, simulation.vNext}) {
    EXPECT_TRUE(outerRingIsZero(grid));
  }
  // Guards the test's own coverage: a code that was never drawn would otherwise pass untested.
  // EXPECT lets one run list all the missing codes.
  for (int key = 0; key < 256; ++key) {
    EXPECT_GT(keyCodesSeen[key], 0) << "key code " << key << " never came up; pick another seed";
  }
}

}  // namespace
