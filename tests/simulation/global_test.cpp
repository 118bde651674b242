#include <gtest/gtest.h>

#include "global.h"

namespace {

// The program's simulation is built during static initialisation, so it is
// already reset when main begins.
TEST(ProgramSimulation, IsResetBeforeMain) {
  EXPECT_EQ(simulation.size, kGridSize);
  EXPECT_EQ(simulation.f, kDefaultF);
  EXPECT_EQ(simulation.u[1][1], 0.9F);
  EXPECT_EQ(simulation.u[100][50], 1.0F);
  EXPECT_EQ(simulation.v[139][79], 0.3F);
  EXPECT_EQ(simulation.v[140][79], 0.0F);
}

}  // namespace
