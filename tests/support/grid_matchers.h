// Helpers for checking grids cell by cell.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "simulation.h"

// The bits of a float, for checks of single values that must be exact, and
// the float of given bits. With memcpy: std::bit_cast is missing from some
// standard libraries the core is tested with (libc++ 13).
inline std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
inline float floatOf(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Whether two floats are the same value of the model: the same bits, so
// that -0 and +0 differ, except that every NaN is the same as every other.
// A NaN's sign and payload are the processor's choice, not the model's: x86
// makes 0xFFC00000, POWER, s390x and RISC-V 0x7FC00000, and ARM's VFP
// multiply-accumulate flips the sign of a NaN it passes on.
inline bool sameFloat(float actual, float expected) {
  if (std::isnan(actual) || std::isnan(expected)) {
    return std::isnan(actual) && std::isnan(expected);
  }
  return bitsOf(actual) == bitsOf(expected);
}

// Checks every cell of a grid against expected(i, j), bit for bit with any
// NaN matching any NaN (sameFloat), and reports the first mismatch with its
// coordinates.
inline testing::AssertionResult gridMatches(const Simulation& model, Grid grid,
                                            const std::function<float(int, int)>& expected) {
  for (int i = 0; i < model.size; ++i) {
    for (int j = 0; j < model.size; ++j) {
      if (!sameFloat(grid[i][j], expected(i, j))) {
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
