// Construction when the grid storage cannot be had. This binary replaces
// the non-throwing array allocation function, which the simulation uses,
// with one that can be told to fail at the n-th call.
#include <gtest/gtest.h>

#include <new>

#include "simulation.h"

namespace {
int allocationsBeforeFailure = -1;  // -1: never fail
}  // namespace

void* operator new[](std::size_t bytes, const std::nothrow_t& /*unused*/) noexcept {
  if (allocationsBeforeFailure == 0) {
    return nullptr;
  }
  if (allocationsBeforeFailure > 0) {
    --allocationsBeforeFailure;
  }
  return ::operator new[](bytes);
}

namespace {

// A grid is two allocations, so construction makes eight; let each of them
// be the one that fails.
class AllocationFailure : public testing::TestWithParam<int> {};

TEST_P(AllocationFailure, ReportsOneLineAndExitsWithStatusOne) {
  EXPECT_EXIT(
      {
        allocationsBeforeFailure = GetParam();
        const Simulation simulation;
      },
      testing::ExitedWithCode(1), "^morvane: cannot allocate the simulation grids\n$");
}

INSTANTIATE_TEST_SUITE_P(EachOfTheEightAllocations, AllocationFailure, testing::Range(0, 8));

TEST(AllocationFailure, SucceedsWhenStorageIsThere) {
  const Simulation simulation;
  EXPECT_EQ(simulation.v[100][50], 0.3F);
}

}  // namespace
