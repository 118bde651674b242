// Comparing a model with the reference, and driving both through the same
// changes, for the tests that run them side by side.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "grid_matchers.h"
#include "reference_model.h"
#include "simulation.h"

// Four grids as flat row-major cells, in the order u, v, uNext, vNext:
// views, so that a comparison after every sub-step copies no cells.
using FourGrids = std::array<std::span<const float>, 4>;

// A simulation's grid as flat row-major cells: its rows lie end to end in
// one block that starts at grid[0].
inline std::span<const float> cellsOf(const Simulation& simulation, Grid grid) {
  const auto n = static_cast<std::size_t>(simulation.size);
  return {grid[0], n * n};
}

// Checks the four grids against the reference's bit for bit, any NaN
// matching any NaN (sameFloat), and reports the first cell that differs
// with its grid and coordinates. Grids with the same bytes are the same;
// only the others are read cell by cell, for a NaN of other bits or the
// first difference.
inline testing::AssertionResult matchesReference(int size, const FourGrids& grids, const ReferenceModel& reference) {
  const char* names[] = {"u", "v", "uNext", "vNext"};
  const std::vector<float>* expected[] = {&reference.u, &reference.v, &reference.uNext, &reference.vNext};
  const auto n = static_cast<std::size_t>(size);
  for (std::size_t g = 0; g < grids.size(); ++g) {
    const std::span<const float> actual = grids[g];
    const std::vector<float>& wanted = *expected[g];
    if (actual.size() != wanted.size()) {
      return testing::AssertionFailure() << names[g] << " has " << actual.size() << " cells against the reference's "
                                         << wanted.size();
    }
    if (std::memcmp(actual.data(), wanted.data(), actual.size_bytes()) == 0) {
      continue;
    }
    for (std::size_t c = 0; c < actual.size(); ++c) {
      if (!sameFloat(actual[c], wanted[c])) {
        return testing::AssertionFailure() << names[g] << " differs at cell (" << c / n << ", " << c % n
                                           << "): " << actual[c] << " against the reference's " << wanted[c];
      }
    }
  }
  return testing::AssertionSuccess();
}

// One change as the keys and the pointer make them: a rate nudged up or
// down, or an erase anywhere on the size x size grid or up to 10 cells
// beyond it. The same generator state gives the same change to any model.
template <typename Model>
void perturb(Model& model, int size, std::mt19937& random) {
  const float nudges[] = {0.001F, -0.001F, 0.002F, -0.002F};
  const int which = static_cast<int>(random() % 6U);
  const float nudge = nudges[random() % 4U];
  const auto spread = static_cast<unsigned>(size) + 20U;
  switch (which) {
    case 0:
      model.f += nudge;
      break;
    case 1:
      model.k += nudge;
      break;
    case 2:
      model.ru += nudge;
      break;
    case 3:
      model.rv += nudge;
      break;
    default: {
      const int i = static_cast<int>(random() % spread) - 10;
      const int j = static_cast<int>(random() % spread) - 10;
      model.erase(i, j);
    }
  }
}
