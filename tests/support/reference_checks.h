// Comparing a model with the reference, and driving both through the same
// changes, for the tests that run them side by side.
#pragma once

#include <array>
#include <cstddef>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "grid_matchers.h"
#include "reference_model.h"
#include "simulation.h"

// Four grids as flat row-major cells, in the order u, v, uNext, vNext.
using FourGrids = std::array<std::vector<float>, 4>;

// Checks the four grids against the reference's bit for bit, any NaN
// matching any NaN (sameFloat), and reports the first cell that differs
// with its grid and coordinates.
inline testing::AssertionResult matchesReference(int size, const FourGrids& grids, const ReferenceModel& reference) {
  const char* names[] = {"u", "v", "uNext", "vNext"};
  const std::vector<float>* expected[] = {&reference.u, &reference.v, &reference.uNext, &reference.vNext};
  const auto n = static_cast<std::size_t>(size);
  for (std::size_t g = 0; g < grids.size(); ++g) {
    for (std::size_t c = 0; c < grids[g].size(); ++c) {
      if (!sameFloat(grids[g][c], (*expected[g])[c])) {
        return testing::AssertionFailure() << names[g] << " differs at cell (" << c / n << ", " << c % n
                                           << "): " << grids[g][c] << " against the reference's " << (*expected[g])[c];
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
