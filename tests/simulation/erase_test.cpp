/*
 * Checks that an erase zeroes a 12 by 12 patch of u and v, cut off at the grid's edges, and leaves
 * the rest alone. Each table entry pairs a call with the inclusive bounds it should clear. The
 * test paints all four grids with known values, makes the call, then compares them with what the
 * bounds predict. The patch runs from six cells before the given one to five after it, so i = 100
 * clears rows 94 to 105.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

#include "grid_matchers.h"
#include "simulation.h"

namespace {

struct EraseCase {
  std::string name;
  int i;
  int j;
  bool clears;  // false: nothing is written
  // The cleared cells, bounds inclusive.
  int firstRow;
  int lastRow;
  int firstColumn;
  int lastColumn;
  int times;  // how often erase is called at the same place
};

EraseCase clearing(std::string name, int i, int j, int firstRow, int lastRow, int firstColumn, int lastColumn,
                   int times = 1) {
  return {std::move(name), i, j, true, firstRow, lastRow, firstColumn, lastColumn, times};
}

// The bounds 0 to -1 form an empty range, so they agree with the false flag: no cell lies inside.
EraseCase nothing(std::string name, int i, int j) { return {std::move(name), i, j, false, 0, -1, 0, -1, 1}; }

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EraseCase.
void PrintTo(const EraseCase& c, std::ostream* out) { *out << "erase(" << c.i << ", " << c.j << ")"; }

class Erase : public testing::TestWithParam<EraseCase> {};

// Every cell of u and v starts at 1, the back buffers at 7, so each cleared
// or wrongly touched cell shows.
TEST_P(Erase, ClearsExactlyTheClippedPatchOfUAndV) {
  const EraseCase& c = GetParam();
  Simulation simulation;
  for (Grid grid : {simulation.u, simulation.v}) {
    fillGrid(simulation, grid, 1.0F);
  }
  // 7 differs from both 0 and 1, so a back buffer that was cleared, or overwritten from u or v,
  // fails the last check.
  for (Grid grid : {simulation.uNext, simulation.vNext}) {
    fillGrid(simulation, grid, 7.0F);
  }

  for (int n = 0; n < c.times; ++n) {
    simulation.erase(c.i, c.j);
  }

  auto expected = [&](int i, int j) {
    const bool cleared = c.clears && i >= c.firstRow && i <= c.lastRow && j >= c.firstColumn && j <= c.lastColumn;
    return cleared ? 0.0F : 1.0F;
  };
  EXPECT_TRUE(gridMatches(simulation, simulation.u, expected)) << "erase(" << c.i << ", " << c.j << ")";
  EXPECT_TRUE(gridMatches(simulation, simulation.v, expected)) << "erase(" << c.i << ", " << c.j << ")";
  for (Grid grid : {simulation.uNext, simulation.vNext}) {
    EXPECT_TRUE(gridMatches(simulation, grid, [](int, int) { return 7.0F; }));
  }
}

// At the edges, i = -5 covers -11 to 0 and leaves row 0, while -6 ends at -1 and clears nothing;
// 205 starts at 199, the last row, and 206 already at 200. The INT_MIN and INT_MAX entries are
// there because i - 6 or i + 5 computed in int would overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, Erase,
    testing::Values(
        // The given cell is the seventh of each side, not the centre.
        clearing("Interior", 100, 100, 94, 105, 94, 105), clearing("Origin", 0, 0, 0, 5, 0, 5),
        clearing("FarCorner", 199, 199, 193, 199, 193, 199), clearing("LeftEdge", 0, 100, 0, 5, 94, 105),
        clearing("RightEdge", 199, 100, 193, 199, 94, 105), clearing("TopEdge", 100, 0, 94, 105, 0, 5),
        clearing("BottomEdge", 100, 199, 94, 105, 193, 199), clearing("OneRowLeftOfTheGrid", -5, 50, 0, 0, 44, 55),
        clearing("OneRowRightOfTheGrid", 205, 50, 199, 199, 44, 55),
        clearing("OneColumnAboveTheGrid", 50, -5, 44, 55, 0, 0),
        clearing("OneColumnBelowTheGrid", 50, 205, 44, 55, 199, 199),
        clearing("TwiceInOnePlace", 120, 60, 114, 125, 54, 65, 2), nothing("JustLeftOfTheGrid", -6, 50),
        nothing("JustRightOfTheGrid", 206, 50), nothing("JustAboveTheGrid", 50, -6),
        nothing("JustBelowTheGrid", 100, 206), nothing("IntMaxBoth", INT_MAX, INT_MAX),
        nothing("IntMinRow", INT_MIN, 5), nothing("IntMinColumn", 5, INT_MIN), nothing("IntMaxRow", INT_MAX, 5),
        nothing("IntMaxColumn", 5, INT_MAX), nothing("IntMinBoth", INT_MIN, INT_MIN),
        nothing("IntMaxRowIntMinColumn", INT_MAX, INT_MIN)),
    [](const testing::TestParamInfo<EraseCase>& row) { return row.param.name; });

}  // namespace
