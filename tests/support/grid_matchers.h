// Helpers for checking grids cell by cell.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "simulation.h"

// The bits of a float, so comparisons are exact and NaN-safe.
inline std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// Checks every cell of a grid against expected(i, j), bit for bit, and
// reports the first mismatch with its coordinates.
inline testing::AssertionResult gridMatches(const Simulation& model, Grid grid,
                                            const std::function<float(int, int)>& expected) {
  for (int i = 0; i < model.size; ++i) {
    for (int j = 0; j < model.size; ++j) {
      if (bitsOf(grid[i][j]) != bitsOf(expected(i, j))) {
        return testing::AssertionFailure()
               << "cell (" << i << ", " << j << ") is " << grid[i][j] << ", expected " << expected(i, j);
      }
    }
  }
  return testing::AssertionSuccess();
}

// Sets every cell of a grid, the outer ring included.
inline void fillGrid(const Simulation& model, Grid grid, float value) {
  for (int i = 0; i < model.size; ++i) {
    for (int j = 0; j < model.size; ++j) {
      grid[i][j] = value;
    }
  }
}

inline bool onOuterRing(const Simulation& model, int i, int j) {
  return i == 0 || j == 0 || i == model.size - 1 || j == model.size - 1;
}
