/*
 * Checks the state a simulation has after construction and after a reset: the same pattern on all
 * four grids both times, while the rates start at their defaults and survive a reset as tuned. The
 * expected pattern is computed here cell by cell, and both groups of tests compare through one
 * helper. The layout of the grids in memory is checked as well.
 */
#include <gtest/gtest.h>

#include <set>

#include "grid_matchers.h"
#include "simulation.h"

namespace {

// Bounds are inclusive: 40 rows by 30 columns, which gives the 1200 seeded cells counted below.
bool inSeedBlock(int i, int j) { return i >= 100 && i <= 139 && j >= 50 && j <= 79; }

float initialU(const Simulation& simulation, int i, int j) {
  if (onOuterRing(simulation, i, j)) {
    return 0.0F;
  }
  return inSeedBlock(i, j) ? 1.0F : 0.9F;
}

// The ring needs no case of its own here, since v is 0 everywhere outside the block.
float initialV(int i, int j) { return inSeedBlock(i, j) ? 0.3F : 0.0F; }

// Checks the whole initial pattern on all four grids.
void expectInitialPattern(const Simulation& simulation) {
  EXPECT_TRUE(gridMatches(simulation, simulation.u, [&](int i, int j) { return initialU(simulation, i, j); }));
  EXPECT_TRUE(gridMatches(simulation, simulation.v, initialV));
  EXPECT_TRUE(gridMatches(simulation, simulation.uNext, [](int, int) { return 0.0F; }));
  EXPECT_TRUE(gridMatches(simulation, simulation.vNext, [](int, int) { return 0.0F; }));
}

TEST(Construction, SetsSizeAndDefaultRatesToTheirExactBits) {
  const Simulation simulation;
  EXPECT_EQ(simulation.size, 200);
  EXPECT_EQ(bitsOf(simulation.f), 0x3CED9168U);
  EXPECT_EQ(bitsOf(simulation.k), 0x3D656042U);
  EXPECT_EQ(bitsOf(simulation.ru), 0x3DB851ECU);
  EXPECT_EQ(bitsOf(simulation.rv), 0x3D656042U);
}

TEST(Construction, WritesTheInitialPattern) {
  const Simulation simulation;
  expectInitialPattern(simulation);
  EXPECT_EQ(bitsOf(simulation.u[1][1]), 0x3F666666U);
  EXPECT_EQ(bitsOf(simulation.v[100][50]), 0x3E99999AU);

  int seeded = 0;
  for (int i = 0; i < simulation.size; ++i) {
    for (int j = 0; j < simulation.size; ++j) {
      // Exact comparison works because the seeded cells hold the very float that the literal 0.3F
      // gives.
      seeded += simulation.v[i][j] == 0.3F ? 1 : 0;
    }
  }
  EXPECT_EQ(seeded, 1200);
}

TEST(Construction, LaysEachGridOutAsARowTableOverItsOwnBlock) {
  const Simulation simulation;
  std::set<const float*> blocks;
  for (Grid grid : {simulation.u, simulation.uNext, simulation.v, simulation.vNext}) {
    for (int r = 1; r < simulation.size; ++r) {
      // Rows one grid width apart make the block contiguous, so cell (r, c) lies at grid[0] + r *
      // size + c.
      ASSERT_EQ(grid[r], grid[r - 1] + simulation.size) << "row " << r;
    }
    blocks.insert(grid[0]);
  }
  EXPECT_EQ(blocks.size(), 4U);
}

TEST(Reset, RestoresThePatternAndKeepsTunedRates) {
  Simulation simulation;
  simulation.f = -0.001F;
  simulation.k = 0.07F;
  simulation.ru = 0.2F;
  simulation.rv = 0.0F;
  for (int n = 0; n < 50; ++n) {
    simulation.step();
  }
  // The erased patch, rows 114 to 125 and columns 54 to 65, lies wholly inside the seed block, so
  // reset has to write the seed again.
  simulation.erase(120, 60);
  simulation.reset();

  expectInitialPattern(simulation);
  EXPECT_EQ(simulation.f, -0.001F);
  EXPECT_EQ(simulation.k, 0.07F);
  EXPECT_EQ(simulation.ru, 0.2F);
  EXPECT_EQ(simulation.rv, 0.0F);
}

// After an odd number of sub-steps each field refers to the other block of
// its pair, and the back buffers hold a developed state; reset must clear
// them all the same, and destruction must still release every block.
TEST(Reset, ClearsTheBackBuffersWhicheverBlockEachFieldHolds) {
  for (const int steps : {1, 2, 37}) {
    // Built anew in each round, so the destructor also runs once per step count, with the fields
    // exchanged after 1 and 37 steps and back in place after 2.
    Simulation simulation;
    for (int n = 0; n < steps; ++n) {
      simulation.step();
    }
    simulation.reset();
    // Failures are reported from inside the shared helper; the trace tells which step count led
    // there.
    SCOPED_TRACE(testing::Message() << steps << " sub-steps before reset");
    expectInitialPattern(simulation);
  }
}

}  // namespace
