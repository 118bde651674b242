// The sub-step against the plainly written reference, bit for bit on all
// four grids, over long runs with rate changes, negative rates and erases.
// Built twice: with the default instruction set, and with the build
// machine's own (where FMA exists), so a contracted multiply-add in the
// simulation sources would show here.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference_checks.h"
#include "reference_model.h"
#include "simulation.h"

namespace {

testing::AssertionResult sameState(const Simulation& simulation, const ReferenceModel& reference) {
  return matchesReference(simulation.size,
                          {cellsOf(simulation, simulation.u), cellsOf(simulation, simulation.v),
                           cellsOf(simulation, simulation.uNext), cellsOf(simulation, simulation.vNext)},
                          reference);
}

// A run of sub-steps with the rates moved as the keys move them, sometimes
// to zero or below, and erases all over the grid, its edges included.
struct Scenario {
  std::string name;
  int steps;
  unsigned seed;
  float f;
  float k;
  float ru;
  float rv;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class AgainstReference : public testing::TestWithParam<Scenario> {};

TEST_P(AgainstReference, MatchesBitForBitOnAllFourGrids) {
  const Scenario& scenario = GetParam();
  Simulation simulation;
  simulation.f = scenario.f;
  simulation.k = scenario.k;
  simulation.ru = scenario.ru;
  simulation.rv = scenario.rv;
  ReferenceModel reference(simulation);

  std::mt19937 forSimulation(scenario.seed);
  std::mt19937 forReference(scenario.seed);
  for (int n = 1; n <= scenario.steps; ++n) {
    if (n % 7 == 0) {
      perturb(simulation, simulation.size, forSimulation);
      perturb(reference, reference.n, forReference);
    }
    simulation.step();
    reference.step();
    ASSERT_TRUE(sameState(simulation, reference)) << "after sub-step " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, AgainstReference,
                         testing::Values(Scenario{"FromTheDefaults", 1500, 1U, 0.029F, 0.056F, 0.09F, 0.056F},
                                         Scenario{"NegativeFeed", 1000, 2U, -0.004F, 0.056F, 0.09F, 0.056F},
                                         Scenario{"NegativeKillAndDiffusion", 1000, 3U, 0.04F, -0.02F, 0.16F, -0.01F},
                                         Scenario{"FastSpots", 1200, 4U, 0.025F, 0.06F, 0.2F, 0.1F}),
                         [](const testing::TestParamInfo<Scenario>& row) { return row.param.name; });

// The comparison must notice when a single multiply-add is fused: the
// reference with one fused operation must drift away from the plain one.
TEST(AgainstReference, NoticesASingleFusedMultiplyAdd) {
  const Simulation simulation;
  ReferenceModel plain(simulation);
  ReferenceModel fused(simulation);
  fused.fuseDiffusionU = true;
  bool differs = false;
  for (int n = 0; n < 1000 && !differs; ++n) {
    plain.step();
    fused.step();
    differs = !matchesReference(plain.n, {fused.u, fused.v, fused.uNext, fused.vNext}, plain);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
