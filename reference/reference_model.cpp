/*
 * Advances two concentration grids with a five-point stencil that reads the current pair, writes
 * the back pair and then exchanges them. State comes from a Simulation, whose row tables flatten
 * copies into vectors, or from cells given directly; afterwards the model shares no storage with
 * its source. Erasing touches only the current pair, which the next sub-step reads.
 */
#include "reference_model.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Widens each factor before multiplying, so the product is not formed in int.
std::size_t cellIndex(int n, int i, int j) {
  return static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j);
}

}  // namespace

std::vector<float> flatten(const Simulation& simulation, Grid grid) {
  std::vector<float> cells;
  cells.reserve(static_cast<std::size_t>(simulation.size) * static_cast<std::size_t>(simulation.size));
  for (int i = 0; i < simulation.size; ++i) {
    for (int j = 0; j < simulation.size; ++j) {
      cells.push_back(grid[i][j]);
    }
  }
  return cells;
}

ReferenceModel::ReferenceModel(const Simulation& simulation)
    : n(simulation.size),
      f(simulation.f),
      k(simulation.k),
      ru(simulation.ru),
      rv(simulation.rv),
      u(flatten(simulation, simulation.u)),
      uNext(flatten(simulation, simulation.uNext)),
      v(flatten(simulation, simulation.v)),
      vNext(flatten(simulation, simulation.vNext)) {}

ReferenceModel::ReferenceModel(int size, const std::vector<float>& uCells, const std::vector<float>& vCells)
    : n(size),
      f(kDefaultF),
      k(kDefaultK),
      ru(kDefaultRu),
      rv(kDefaultRv),
      u(uCells),
      uNext(vCells),
      v(vCells),
      vNext(uCells) {}

void ReferenceModel::step() {
  auto at = [this](int i, int j) { return cellIndex(n, i, j); };
  for (int i = 1; i < n - 1; ++i) {
    for (int j = 1; j < n - 1; ++j) {
      // One named value per rounding, so the order is plain to see.
      float cu = u[at(i, j)];
      float cv = v[at(i, j)];

      float twoCu = 2.0F * cu;
      // Float addition is not associative, so regrouping these sums could change the last bit.
      float lu = ((u[at(i - 1, j)] - twoCu) + u[at(i + 1, j)]) + ((u[at(i, j - 1)] - twoCu) + u[at(i, j + 1)]);
      float cvcu = cv * cu;
      float uvv = cvcu * cv;
      float feed = (1.0F - cu) * f;
      float rateU = (fuseDiffusionU ? std::fma(lu, ru, -uvv) : (lu * ru) - uvv) + feed;
      float deltaU = rateU * 2.0F;
      uNext[at(i, j)] = deltaU + cu;

      float twoCv = 2.0F * cv;
      float lv = ((v[at(i - 1, j)] - twoCv) + v[at(i + 1, j)]) + ((v[at(i, j - 1)] - twoCv) + v[at(i, j + 1)]);
      float diffusionV = lv * rv;
      float kill = (k + f) * cv;
      float rateV = (diffusionV + uvv) - kill;
      float deltaV = rateV * 2.0F;
      vNext[at(i, j)] = deltaV + cv;
    }
  }
  // The four corners are not written, since m stops short of both ends; after the exchange they
  // show what the back buffer held. The stencil reads no corner, so this cannot spread.
  for (int m = 1; m < n - 1; ++m) {
    for (std::vector<float>* next : {&uNext, &vNext}) {
      (*next)[at(m, 0)] = 0.0F;
      (*next)[at(m, n - 1)] = 0.0F;
      (*next)[at(0, m)] = 0.0F;
      (*next)[at(n - 1, m)] = 0.0F;
    }
  }
  // Must follow both loops, because neighbours are read from the old grids throughout.
  std::swap(u, uNext);
  std::swap(v, vNext);
}

void ReferenceModel::erase(int i, int j) {
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      // In 64 bits because r - i can overflow int when i is near its lower end. With i = 2 and a
      // reach of 6, rows 0 to 7 pass.
      const std::int64_t dr = std::int64_t{r} - i;
      const std::int64_t dc = std::int64_t{c} - j;
      if (dr >= -kBrushReach && dr < kBrushReach && dc >= -kBrushReach && dc < kBrushReach) {
        u[cellIndex(n, r, c)] = 0.0F;
        v[cellIndex(n, r, c)] = 0.0F;
      }
    }
  }
}
