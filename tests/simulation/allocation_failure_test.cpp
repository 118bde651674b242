// Construction when the grid storage cannot be had. This binary replaces
// the non-throwing array allocation functions, plain and aligned, which the
// simulation uses, with ones that can be told to fail at the n-th call.
#include <gtest/gtest.h>

#include <new>

#include "simulation.h"

namespace {
int allocationsBeforeFailure = -1;  // -1: never fail
}  // namespace

namespace {
bool failsNow() {
  if (allocationsBeforeFailure == 0) {
    return true;
  }
  if (allocationsBeforeFailure > 0) {
    --allocationsBeforeFailure;
  }
  return false;
}
}  // namespace

void* operator new[](std::size_t bytes, const std::nothrow_t& /*unused*/) noexcept {
  return failsNow() ? nullptr : ::operator new[](bytes);
}

void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t& /*unused*/) noexcept {
  return failsNow() ? nullptr : ::operator new[](bytes, alignment);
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
