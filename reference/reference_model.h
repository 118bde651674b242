// A plainly written Gray–Scott sub-step over flat row-major arrays, kept
// apart from the production code so the two can be compared bit for bit.
// Tests and benchmarks share it.
#pragma once

#include <vector>

#include "simulation.h"

struct ReferenceModel {
  int n;
  float f;
  float k;
  float ru;
  float rv;
  // Cell (i, j) of each grid is element i * n + j.
  std::vector<float> u;
  std::vector<float> uNext;
  std::vector<float> v;
  std::vector<float> vNext;
  // When set, lu * ru - uvv is computed with one rounding, as a compiler
  // that contracts into fused multiply-add would; lets the tests show that
  // the comparison notices a single contraction.
  bool fuseDiffusionU = false;

  // Copies the size, rates and all four grids of a simulation.
  explicit ReferenceModel(const Simulation& simulation);
  // A grid of any size with the default rates, u and v given as size * size
  // cells in row-major order. The back buffers start as copies of the other
  // species, so that a cell a sub-step fails to write keeps a telltale value.
  ReferenceModel(int size, const std::vector<float>& uCells, const std::vector<float>& vCells);

  // One forward Euler sub-step with the outer ring held at 0, then the
  // exchange of the current grids with their back buffers.
  void step();
  // Clears u and v on the cells r, c with i - kBrushReach <= r < i + kBrushReach
  // and j - kBrushReach <= c < j + kBrushReach that lie on the grid.
  void erase(int i, int j);
};

// Copies a simulation's grid into a flat row-major vector.
std::vector<float> flatten(const Simulation& simulation, Grid grid);
