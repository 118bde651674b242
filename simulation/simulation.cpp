#include "simulation.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>

namespace {

// One grid is two allocations: the row table and the block it points into.
// Row r starts r * size floats after row 0, the start of the block.
Grid allocateGrid(int size) {
  Grid rows = new (std::nothrow) float*[size];
  if (rows == nullptr) {
    return nullptr;
  }
  float* block = new (std::nothrow) float[static_cast<std::size_t>(size) * static_cast<std::size_t>(size)];
  if (block == nullptr) {
    delete[] rows;
    return nullptr;
  }
  for (int r = 0; r < size; ++r) {
    rows[r] = block + static_cast<std::ptrdiff_t>(r) * size;
  }
  return rows;
}

// Row 0 points at the start of the block, so each Grid value frees its own
// block whichever field it has been exchanged into.
void releaseGrid(Grid grid) {
  if (grid != nullptr) {
    delete[] grid[0];
    delete[] grid;
  }
}

}  // namespace

Simulation::Simulation()
    : size(kGridSize),
      f(kDefaultF),
      k(kDefaultK),
      ru(kDefaultRu),
      rv(kDefaultRv),
      u(allocateGrid(size)),
      uNext(allocateGrid(size)),
      v(allocateGrid(size)),
      vNext(allocateGrid(size)) {
  if (u == nullptr || uNext == nullptr || v == nullptr || vNext == nullptr) {
    // Give back what was obtained, so the exit leaves nothing behind.
    releaseGrid(u);
    releaseGrid(uNext);
    releaseGrid(v);
    releaseGrid(vNext);
    std::fputs("morvane: cannot allocate the simulation grids\n", stderr);
    std::exit(EXIT_FAILURE);
  }
  reset();
}

Simulation::~Simulation() {
  releaseGrid(u);
  releaseGrid(uNext);
  releaseGrid(v);
  releaseGrid(vNext);
}

void Simulation::reset() {
  for (Grid grid : {u, uNext, v, vNext}) {
    for (int i = 0; i < size; ++i) {
      for (int j = 0; j < size; ++j) {
        grid[i][j] = 0.0F;
      }
    }
  }
  for (int i = 1; i <= size - 2; ++i) {
    for (int j = 1; j <= size - 2; ++j) {
      u[i][j] = kBackgroundU;
    }
  }
  for (int i = kSeedFirstI; i <= kSeedLastI; ++i) {
    for (int j = kSeedFirstJ; j <= kSeedLastJ; ++j) {
      u[i][j] = kSeedU;
      v[i][j] = kSeedV;
    }
  }
}
