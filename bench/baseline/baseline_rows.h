// The sub-step's body as the program had it before rows were swept from
// column 0 over GCC vector types: each row's interior from column 1, in
// groups of the lane width, with one overlapping group at its end. Kept
// unchanged as the benchmark's baseline; included only by the baseline's
// kernel sources, each of which instantiates it with lane types of its own
// unnamed namespace.
#pragma once

#include <cstddef>

#include "simulation.h"
#include "step_kernels.h"

// Apart from the current kernels' templates of the same names.
namespace baseline {

template <typename Lanes>
struct LaneRates {
  using Reg = typename Lanes::Reg;
  Reg two;
  Reg one;
  Reg timeStep;
  Reg f;
  Reg ru;
  Reg rv;
  Reg killPlusFeed;

  explicit LaneRates(const StepBlocks& blocks)
      // x * 2 and x + x round alike, and a compiler turns the one into the
      // other; but some CPUs (AMD Zen) add on two pipes and multiply on two
      // others, and the adds are the bottleneck here, so the multiplies by 2
      // are kept as multiplies by not letting the compiler see the 2.
      : two(Lanes::opaque(Lanes::broadcast(2.0F))),
        one(Lanes::broadcast(1.0F)),
        timeStep(Lanes::opaque(Lanes::broadcast(kTimeStep))),
        f(Lanes::broadcast(blocks.f)),
        ru(Lanes::broadcast(blocks.ru)),
        rv(Lanes::broadcast(blocks.rv)),
        // One rounding, the same for every cell, so it is made once.
        killPlusFeed(Lanes::broadcast(blocks.k + blocks.f)) {}
};

// Updates Lanes::kWidth consecutive cells of one row, starting at element
// cell of the blocks. Every operation is one single-precision rounding in
// exactly the order and grouping of the model; the build forbids fusing a
// multiply and an add, which would round once where the model rounds twice.
template <typename Lanes>
inline void updateCells(const StepBlocks& blocks, std::ptrdiff_t cell, const LaneRates<Lanes>& rates) {
  using Reg = typename Lanes::Reg;
  const std::ptrdiff_t row = blocks.size;
  const float* u = blocks.u + cell;
  const float* v = blocks.v + cell;

  const Reg cu = Lanes::load(u);
  const Reg cv = Lanes::load(v);
  const Reg reaction = (cv * cu) * cv;

  const Reg twoCu = rates.two * cu;
  const Reg lu =
      ((Lanes::load(u - row) - twoCu) + Lanes::load(u + row)) + ((Lanes::load(u - 1) - twoCu) + Lanes::load(u + 1));
  Lanes::store(blocks.uNext + cell,
               ((((lu * rates.ru) - reaction) + ((rates.one - cu) * rates.f)) * rates.timeStep) + cu);

  const Reg twoCv = rates.two * cv;
  const Reg lv =
      ((Lanes::load(v - row) - twoCv) + Lanes::load(v + row)) + ((Lanes::load(v - 1) - twoCv) + Lanes::load(v + 1));
  Lanes::store(blocks.vNext + cell, ((((lv * rates.rv) + reaction) - (rates.killPlusFeed * cv)) * rates.timeStep) + cv);
}

// One sub-step with Lanes over each row's interior. A row whose interior is
// not a multiple of the width ends with one more group that overlaps the
// previous one: cells are computed from u and v alone, so recomputing a few
// writes the same values again. Interiors narrower than one group fall back
// to Narrow, a one-cell lane type.
template <typename Lanes, typename Narrow>
void stepRows(const StepBlocks& arguments) {
  // A local copy: the stores below cannot alias it, so its pointers and
  // rates stay in registers instead of being reloaded after every store.
  const StepBlocks blocks = arguments;
  const int n = blocks.size;
  const std::ptrdiff_t row = n;
  const std::ptrdiff_t last = row - 1;
  const LaneRates<Lanes> rates(blocks);
  const LaneRates<Narrow> narrowRates(blocks);
  const bool wide = n - 2 >= Lanes::kWidth;

  for (std::ptrdiff_t i = 1; i < last; ++i) {
    const std::ptrdiff_t start = i * row;
    if (wide) {
      std::ptrdiff_t j = 1;
      for (; j + Lanes::kWidth <= last; j += Lanes::kWidth) {
        updateCells<Lanes>(blocks, start + j, rates);
      }
      if (j < last) {
        updateCells<Lanes>(blocks, start + last - Lanes::kWidth, rates);
      }
    } else {
      for (std::ptrdiff_t j = 1; j < last; ++j) {
        updateCells<Narrow>(blocks, start + j, narrowRates);
      }
    }
    // The outer ring is held at 0: first and last cell of each inner row.
    blocks.uNext[start] = 0.0F;
    blocks.uNext[start + last] = 0.0F;
    blocks.vNext[start] = 0.0F;
    blocks.vNext[start + last] = 0.0F;
  }
  // First and last row, between the corners. The corners are never written:
  // reset puts 0 there and nothing else touches them.
  for (std::ptrdiff_t m = 1; m < last; ++m) {
    blocks.uNext[m] = 0.0F;
    blocks.uNext[last * row + m] = 0.0F;
    blocks.vNext[m] = 0.0F;
    blocks.vNext[last * row + m] = 0.0F;
  }
}

// The one-cell lane type. Tag is a type of the kernel source's own unnamed
// namespace, which keeps this instantiation inside that source too.
template <typename Tag>
struct FloatLanes {
  using Reg = float;
  static constexpr int kWidth = 1;
  static float load(const float* from) { return *from; }
  static void store(float* to, float value) { *to = value; }
  static float broadcast(float value) { return value; }
  static float opaque(float value) { return value; }
};

}  // namespace baseline
