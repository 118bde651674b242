#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <climits>
#include <cstdint>
#include <string>

#include "app.h"
#include "global_simulation.h"
#include "grid_matchers.h"

namespace {

static_assert(std::bit_cast<std::uint32_t>(0.001F) == 0x3A83126FU);
static_assert(std::bit_cast<std::uint32_t>(0.002F) == 0x3B03126FU);

std::string keyName(unsigned char key) {
  if (key > ' ' && key < 127) {
    return std::string("Key_") + (std::isalnum(key) != 0 ? std::string(1, static_cast<char>(key)) : "") + "_" +
           std::to_string(key);
  }
  return "Code_" + std::to_string(key);
}

// Every one of the 256 key codes, from tuned rates and a grid that has
// moved away from the initial pattern, so both a reset and a stray change
// show. Only the nine bound keys may change anything.
class KeyCode : public GlobalSimulation, public testing::WithParamInterface<int> {};

TEST_P(KeyCode, ActsAsItsBindingSaysAndOtherwiseNotAtAll) {
  const auto key = static_cast<unsigned char>(GetParam());
  simulation.f = 0.031F;
  simulation.k = 0.05F;
  simulation.ru = 0.1F;
  simulation.rv = 0.04F;
  for (int n = 0; n < 5; ++n) {
    simulation.step();
  }
  simulation.erase(120, 60);
  Simulation before;  // a copy of the global's state, cell by cell
  for (RateMember rate : {&Simulation::f, &Simulation::k, &Simulation::ru, &Simulation::rv}) {
    before.*rate = simulation.*rate;
  }
  for (int i = 0; i < simulation.size; ++i) {
    for (int j = 0; j < simulation.size; ++j) {
      before.u[i][j] = simulation.u[i][j];
      before.v[i][j] = simulation.v[i][j];
    }
  }
  const Simulation initial;

  onKeyboard(key, 300, 300);

  const KeyEffect* bound = keyEffectOf(key);
  for (RateMember rate : {&Simulation::f, &Simulation::k, &Simulation::ru, &Simulation::rv}) {
    const float expected = bound != nullptr && bound->rate == rate ? before.*rate + bound->step : before.*rate;
    EXPECT_EQ(bitsOf(simulation.*rate), bitsOf(expected)) << keyName(key);
  }
  const Simulation& expectedCells = key == kRestartKey ? initial : before;
  EXPECT_TRUE(gridMatches(simulation, simulation.u, [&](int i, int j) { return expectedCells.u[i][j]; }));
  EXPECT_TRUE(gridMatches(simulation, simulation.v, [&](int i, int j) { return expectedCells.v[i][j]; }));
  EXPECT_TRUE(glRecorder.calls().empty()) << "an input callback must not ask for a redisplay";
}

INSTANTIATE_TEST_SUITE_P(All256, KeyCode, testing::Range(0, 256), [](const testing::TestParamInfo<int>& row) {
  return keyName(static_cast<unsigned char>(row.param));
});

class RepeatedPress : public GlobalSimulation, public testing::WithParamInterface<RepeatedPresses> {};

// Each press adds its step to the sum so far, in single precision.
TEST_P(RepeatedPress, ReachesTheRateOfThatManySingleStepsFromTheDefault) {
  const RepeatedPresses& presses = GetParam();
  for (int n = 0; n < presses.count; ++n) {
    onKeyboard(presses.key, 0, 0);
  }
  EXPECT_EQ(bitsOf(simulation.*keyEffectOf(presses.key)->rate), presses.bits) << "expected " << presses.shown;
}

INSTANTIATE_TEST_SUITE_P(Table, RepeatedPress, testing::ValuesIn(kRepeatedPresses),
                         [](const testing::TestParamInfo<RepeatedPresses>& row) { return row.param.name; });

struct PointerCase {
  std::string name;
  int x;
  int y;
  int i;  // the cell the eraser is expected to be called with
  int j;
};

void PrintTo(const PointerCase& c, std::ostream* out) { *out << "(" << c.x << ", " << c.y << ")"; }

class Pointer : public GlobalSimulation, public testing::WithParamInterface<PointerCase> {};

// onMotion erases exactly what erase(i, j) erases on a fresh simulation.
TEST_P(Pointer, ErasesAroundTheCellAtFixedScale) {
  const PointerCase& c = GetParam();
  Simulation expected;
  expected.erase(c.i, c.j);

  onMotion(c.x, c.y);

  EXPECT_TRUE(gridMatches(simulation, simulation.u, [&](int i, int j) { return expected.u[i][j]; }));
  EXPECT_TRUE(gridMatches(simulation, simulation.v, [&](int i, int j) { return expected.v[i][j]; }));
  EXPECT_TRUE(glRecorder.calls().empty()) << "an input callback must not ask for a redisplay";
}

INSTANTIATE_TEST_SUITE_P(Cases, Pointer,
                         testing::Values(PointerCase{"InTheSeed", 300, 150, 100, 50},
                                         // The quotient is truncated toward zero, not floored.
                                         PointerCase{"MinusThree", -3, 330, -1, 110},
                                         PointerCase{"MinusTwo", -2, 330, 0, 110}, PointerCase{"Two", 2, 330, 0, 110},
                                         PointerCase{"Three", 3, 330, 1, 110},
                                         PointerCase{"LastPixel", 599, 599, 199, 199},
                                         PointerCase{"TopEdgeNegative", 330, -5, 110, -1},
                                         PointerCase{"FarAboveAndLeft", -600, -700, -200, -233},
                                         // A resized window: the scale stays 200 / 600.
                                         PointerCase{"CornerOfDoubledWindow", 1200, 1200, 400, 400},
                                         PointerCase{"JustPastTheGrid", 618, 300, 206, 100},
                                         // x * 200 does not fit an int here; the mapping must not overflow.
                                         PointerCase{"IntMax", INT_MAX, INT_MAX, 715827882, 715827882},
                                         PointerCase{"IntMin", INT_MIN, INT_MIN, -715827882, -715827882},
                                         PointerCase{"IntMaxAndIntMin", INT_MAX, INT_MIN, 715827882, -715827882}),
                         [](const testing::TestParamInfo<PointerCase>& row) { return row.param.name; });

}  // namespace
