#include <gtest/gtest.h>

#include <string>

#include "grid_matchers.h"
#include "simulation.h"

namespace {

void stepTimes(Simulation& simulation, int steps) {
  for (int n = 0; n < steps; ++n) {
    simulation.step();
  }
}

TEST(Step, UniformBackgroundFeedsUAndLeavesVAtZero) {
  Simulation simulation;
  for (int i = 1; i < simulation.size - 1; ++i) {
    for (int j = 1; j < simulation.size - 1; ++j) {
      simulation.u[i][j] = 0.9F;
      simulation.v[i][j] = 0.0F;
    }
  }
  simulation.step();
  // 0.9 + 2 * (0.1 * 0.029), each operation rounded to single precision.
  EXPECT_EQ(bitsOf(simulation.u[50][50]), 0x3F67E282U) << simulation.u[50][50];
  EXPECT_EQ(simulation.u[50][50], 0.9058F);
  EXPECT_EQ(bitsOf(simulation.v[50][50]), 0U);
}

TEST(Step, ExchangesTheGridsWithoutCopying) {
  Simulation simulation;
  const Grid u = simulation.u;
  const Grid uNext = simulation.uNext;
  const Grid v = simulation.v;
  const Grid vNext = simulation.vNext;

  simulation.step();
  EXPECT_EQ(simulation.u, uNext);
  EXPECT_EQ(simulation.uNext, u);
  EXPECT_EQ(simulation.v, vNext);
  EXPECT_EQ(simulation.vNext, v);

  // A tick is an even number of sub-steps, so it ends on the same storage.
  stepTimes(simulation, kSubstepsPerTick - 1);
  EXPECT_EQ(simulation.u, u);
  EXPECT_EQ(simulation.v, v);
}

// A tick is kSubstepsPerTick sub-steps; no ticks, or a count below 0,
// leave the model as it is.
TEST(Step, AdvanceTicksMakesEveryTicksSubSteps) {
  struct Case {
    long ticks;
    int substeps;
  };
  for (const Case c : {Case{0, 0}, Case{-2, 0}, Case{1, kSubstepsPerTick}, Case{3, 3 * kSubstepsPerTick}}) {
    Simulation advanced;
    Simulation stepped;
    advanced.advanceTicks(c.ticks);
    stepTimes(stepped, c.substeps);
    EXPECT_TRUE(gridMatches(advanced, advanced.u, [&](int i, int j) { return stepped.u[i][j]; })) << c.ticks;
    EXPECT_TRUE(gridMatches(advanced, advanced.v, [&](int i, int j) { return stepped.v[i][j]; })) << c.ticks;
  }
}

TEST(Step, HoldsTheOuterRingAtZero) {
  Simulation simulation;
  // Seed v right against every edge, where the Laplacian would otherwise
  // spill into the ring.
  for (int m = 1; m < simulation.size - 1; ++m) {
    simulation.v[1][m] = simulation.v[simulation.size - 2][m] = 0.5F;
    simulation.v[m][1] = simulation.v[m][simulation.size - 2] = 0.5F;
  }
  for (const int steps : {1, 1, 98}) {
    stepTimes(simulation, steps);
    for (Grid grid : {simulation.u, simulation.v, simulation.uNext, simulation.vNext}) {
      EXPECT_TRUE(gridMatches(simulation, grid,
                              [&](int i, int j) { return onOuterRing(simulation, i, j) ? 0.0F : grid[i][j]; }));
    }
  }
}

struct Rates {
  std::string name;
  float f;
  float k;
  float ru;
  float rv;
};

void PrintTo(const Rates& rates, std::ostream* out) { *out << rates.name; }

class VWithoutSeed : public testing::TestWithParam<Rates> {};

// With no v anywhere the reaction term is 0, so v cannot appear from
// nothing, whatever the rates, as long as u stays finite (an infinite u
// would make 0 * inf a NaN).
TEST_P(VWithoutSeed, StaysZeroEverywhere) {
  Simulation simulation;
  fillGrid(simulation, simulation.v, 0.0F);
  simulation.f = GetParam().f;
  simulation.k = GetParam().k;
  simulation.ru = GetParam().ru;
  simulation.rv = GetParam().rv;
  stepTimes(simulation, 500);
  EXPECT_TRUE(gridMatches(simulation, simulation.v, [](int, int) { return 0.0F; }));
}

INSTANTIATE_TEST_SUITE_P(Rates, VWithoutSeed,
                         testing::Values(Rates{"Defaults", 0.029F, 0.056F, 0.09F, 0.056F},
                                         Rates{"NegativeFeedAndKill", -0.003F, -0.01F, 0.09F, 0.056F},
                                         Rates{"AllZero", 0.0F, 0.0F, 0.0F, 0.0F},
                                         Rates{"NegativeDiffusion", 0.029F, 0.056F, -0.002F, -0.5F},
                                         Rates{"LargeDiffusionOfV", 0.1F, 0.2F, 0.12F, 10.0F}),
                         [](const testing::TestParamInfo<Rates>& row) { return row.param.name; });

}  // namespace
