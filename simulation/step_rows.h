// The body of every sub-step kernel, written once over a lane type (see
// step_lanes.h). Included only by the kernel sources, each of which
// instantiates it with lane types of its own unnamed namespace, and by the
// kernel tests.
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>

#include "simulation.h"
#include "step_kernels.h"
#include "step_lanes.h"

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
  // rv and k + f widened to double, for the v update's products made in
  // double (prepareGroup); a lane type without that path never reads them.
  double rvInDouble;
  double killPlusFeedInDouble;

  explicit LaneRates(const StepBlocks& blocks)
      // x * 2 and x + x round alike, and a compiler turns the one into the
      // other; but some CPUs add on two pipes and multiply on two others,
      // and the adds are the bottleneck here, so the multiplies by 2
      // are kept as multiplies by not letting the compiler see the 2.
      : two(Lanes::opaque(Lanes::broadcast(2.0F))),
        one(Lanes::broadcast(1.0F)),
        timeStep(Lanes::opaque(Lanes::broadcast(kTimeStep))),
        f(Lanes::broadcast(blocks.f)),
        ru(Lanes::broadcast(blocks.ru)),
        rv(Lanes::broadcast(blocks.rv)),
        // One rounding, the same for every cell, so it is made once.
        killPlusFeed(Lanes::broadcast(blocks.k + blocks.f)),
        rvInDouble(blocks.rv),
        killPlusFeedInDouble(blocks.k + blocks.f) {}
};

// The reaction term (v * u) * v, the same bits as the plain multiplies,
// without a last multiply whose result falls below the normal range where
// both factors are small (see findGuardedRows).
template <typename Lanes>
inline typename Lanes::Reg guardedReaction(typename Lanes::Reg cu, typename Lanes::Reg cv) {
  if constexpr (requires { Lanes::maskedReaction(cu, cv); }) {
    return Lanes::maskedReaction(cv * cu, cv);
  }
  using Reg = typename Lanes::Reg;
  using Bits = typename Lanes::Bits;
  const Bits magnitude = ~Lanes::bits(Lanes::broadcast(-0.0F));  // every bit but the sign
  // Two factors under 2^-63 may give a product below 2^-126, the normal
  // range; a product of larger factors seldom falls that low here.
  const Reg smallLimit = Lanes::broadcast(0x1p-63F);
  // Two factors under 2^-75 give a product under 2^-150, half the smallest
  // subnormal, which rounds to a zero of the product's sign.
  const Reg negligibleLimit = Lanes::broadcast(0x1p-75F);
  const Reg product = cv * cu;
  const Reg productMagnitude = Lanes::fromBits(Lanes::bits(product) & magnitude);
  const Reg vMagnitude = Lanes::fromBits(Lanes::bits(cv) & magnitude);
  // The larger magnitude of the two factors; NaN where the product is NaN,
  // which it is wherever v is, so a NaN lane is never small.
  const Reg larger = vMagnitude > productMagnitude ? vMagnitude : productMagnitude;
  const Bits small = larger < smallLimit;
  // In every small lane the first factor is made a zero of its own sign, so
  // that the multiply is not a slow one. Where both factors are negligible
  // that zero times v is the product; the lanes that are not small keep the
  // plain multiply, NaNs and infinities with them.
  // (Behind the barrier the compiler forms that in two instructions, not
  // as a blend of four.)
  const Bits cleared = Lanes::bits(Lanes::opaque(Lanes::fromBits(small & magnitude)));
  const Reg reaction = Lanes::fromBits(Lanes::bits(product) & ~cleared) * cv;
  const Bits inBetween = small & ~(larger < negligibleLimit);
  if (Lanes::any(inBetween)) {
    // Products that may be subnormals other than 0, in a small share of
    // the groups while the pattern fades: made exactly, in double.
    return Lanes::fromBits((inBetween & Lanes::bits(Lanes::exactProduct(product, cv))) |
                           (~inBetween & Lanes::bits(reaction)));
  }
  return reaction;
}

// The Laplacian of a species at 16 consecutive cells, given the species'
// values from centre on, their centre values c and the centre values of the
// groups before and after, from which the neighbours along the row are
// shifted in (see laplacian). Every operation is one single-precision
// rounding in the order and grouping of the model, as in laplacian.
template <typename Lanes>
inline typename Lanes::Reg laplacianAlongGroups(const float* centre, std::ptrdiff_t row, typename Lanes::Reg before,
                                                typename Lanes::Reg c, typename Lanes::Reg after,
                                                typename Lanes::Reg twoC) {
  using Reg = typename Lanes::Reg;
  // A lane type may shift them in by instructions of its own (Avx512Lanes:
  // valignd, which needs no index register).
  Reg west;
  Reg east;
  if constexpr (requires { Lanes::shiftedWest(before, c); }) {
    west = Lanes::shiftedWest(before, c);
    east = Lanes::shiftedEast(c, after);
  } else {
    west = __builtin_shufflevector(before, c, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30);
    east = __builtin_shufflevector(c, after, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  }
  return ((Lanes::load(centre - row) - twoC) + Lanes::load(centre + row)) + ((west - twoC) + east);
}

// The Laplacian of a species at Lanes::kWidth consecutive cells, given the
// species' values from centre on and their centre values c. Here and in
// finishGroup every operation is one single-precision rounding in exactly
// the order and grouping of the model; the build forbids fusing a multiply
// and an add, which would round once where the model rounds twice.
// twoC is 2 * c, however it was formed; Guarded tells the guarded path.
template <typename Lanes, bool Guarded>
inline typename Lanes::Reg laplacian(const float* centre, std::ptrdiff_t row, typename Lanes::Reg c,
                                     typename Lanes::Reg twoC) {
  // A 16-lane load one cell off a group's start always crosses a cache
  // line, and on the plain path such split loads, not the adds, held the
  // 16-lane kernel back; there the neighbours along the row are shifted in
  // from the groups before and after instead, whose loads are aligned
  // wherever the group's own is. Every load stays inside the block: a
  // group starts in row 1 or later and ends in row size - 2 or earlier,
  // and a row holds at least 16 cells here. The guarded path loads them
  // one cell off as the narrower widths do: its own vector instructions
  // compete with the shifts for the same pipes, and there the loads
  // measured faster.
  if constexpr (Lanes::kWidth == 16 && !Guarded) {
    return laplacianAlongGroups<Lanes>(centre, row, Lanes::load(centre - 16), c, Lanes::load(centre + 16), twoC);
  } else {
    return ((Lanes::load(centre - row) - twoC) + Lanes::load(centre + row)) +
           ((Lanes::load(centre - 1) - twoC) + Lanes::load(centre + 1));
  }
}

// What a group of Lanes::kWidth cells needs for its last operations: the
// centre values, the Laplacians and, on the guarded path, the reaction
// term (v * u) * v. The plain path forms that term with the last
// operations instead, which measured faster there.
template <typename Lanes>
struct PreparedGroup {
  typename Lanes::Reg cu;
  typename Lanes::Reg cv;
  typename Lanes::Reg lu;
  typename Lanes::Reg lv;
  typename Lanes::Reg reaction;
  // On the guarded path of lane types with a test for tiny values of v
  // (tinyV): the v update's products lv * rv and (k + f) * v, made with
  // the preparation, so that one branch there chooses how every product
  // of v is made.
  typename Lanes::Reg diffusionV;
  typename Lanes::Reg killV;
};

// Lane types that tell which groups hold values of v so close to the
// subnormal range, or in it, that the multiplies of the v update may have
// such an operand or result (Lanes::tinyV), where each one costs many
// times a normal multiply; those groups make them exactly in double
// instead.
template <typename Lanes>
concept TellsTinyV = requires(typename Lanes::Reg value) {
  { Lanes::tinyV(value) } -> std::same_as<bool>;
};

// The loads and the first operations of the group that starts at element
// cell.
template <typename Lanes, bool Guarded>
inline PreparedGroup<Lanes> prepareGroup(const StepBlocks& blocks, std::ptrdiff_t cell, const LaneRates<Lanes>& rates) {
  // Value-initialised, so that reaction, which the plain path leaves
  // unset, is still a value when the group is copied.
  PreparedGroup<Lanes> group{};
  group.cu = Lanes::load(blocks.u + cell);
  group.cv = Lanes::load(blocks.v + cell);
  if constexpr (Guarded && TellsTinyV<Lanes>) {
    // v + v is 2 * v to the bit, and an add of subnormals is not slow.
    group.lv = laplacian<Lanes, Guarded>(blocks.v + cell, blocks.size, group.cv, group.cv + group.cv);
    typename Lanes::Reg product;
    if (Lanes::tinyV(group.cv)) {
      // The first product with v's tiny lanes cleared where the reaction
      // term they give is +0 whatever their product (withoutTinyV): the
      // product differs there, the term it makes does not, and no factor
      // of its multiply is tiny. The v update's two products in double,
      // each rounded once, which is the float product; the rates were
      // widened once, for the whole sub-step.
      product = Lanes::withoutTinyV(group.cv, group.cu) * group.cu;
      group.diffusionV = Lanes::exactProduct(group.lv, rates.rvInDouble);
      group.killV = Lanes::exactProduct(group.cv, rates.killPlusFeedInDouble);
    } else {
      product = group.cv * group.cu;
      group.diffusionV = group.lv * rates.rv;
      group.killV = rates.killPlusFeed * group.cv;
    }
    group.reaction = Lanes::maskedReaction(product, group.cv);
    group.lu = laplacian<Lanes, Guarded>(blocks.u + cell, blocks.size, group.cu, rates.two * group.cu);
    return group;
  }
  if constexpr (Guarded) {
    // First: its chain is the longest, and may wait on a slow product.
    group.reaction = guardedReaction<Lanes>(group.cu, group.cv);
  }
  group.lu = laplacian<Lanes, Guarded>(blocks.u + cell, blocks.size, group.cu, rates.two * group.cu);
  group.lv = laplacian<Lanes, Guarded>(blocks.v + cell, blocks.size, group.cv, rates.two * group.cv);
  return group;
}

// Along a span on the 16-lane plain path, the centre values of each group
// are the row neighbours' source for the groups before and after it
// (laplacianAlongGroups), so they are loaded once and carried from group to
// group (updateSpan): CarriedCentres holds the centre values of the group
// after a prepared one, and is empty where nothing is carried.
// (An alias rather than a constrained specialisation, which clang-format
// 14 and 19 lay out differently.)
struct NothingCarried {};
template <typename Lanes>
struct CentreValues {
  typename Lanes::Reg u;
  typename Lanes::Reg v;
};
template <typename Lanes, bool Guarded>
using CarriedCentres = std::conditional_t<Lanes::kWidth == 16 && !Guarded, CentreValues<Lanes>, NothingCarried>;

// On the 16-lane plain path: the group at element cell prepared from the
// centre values of the groups before it and at it, and the centre values of
// the group after it loaded into after.
template <typename Lanes, bool Guarded>
inline PreparedGroup<Lanes> prepareCarriedGroup(const StepBlocks& blocks, std::ptrdiff_t cell,
                                                const LaneRates<Lanes>& rates,
                                                const CarriedCentres<Lanes, Guarded>& before,
                                                const CarriedCentres<Lanes, Guarded>& centre,
                                                CarriedCentres<Lanes, Guarded>& after) {
  PreparedGroup<Lanes> group{};
  group.cu = centre.u;
  group.cv = centre.v;
  after.u = Lanes::load(blocks.u + cell + Lanes::kWidth);
  after.v = Lanes::load(blocks.v + cell + Lanes::kWidth);
  group.lu =
      laplacianAlongGroups<Lanes>(blocks.u + cell, blocks.size, before.u, group.cu, after.u, rates.two * group.cu);
  group.lv =
      laplacianAlongGroups<Lanes>(blocks.v + cell, blocks.size, before.v, group.cv, after.v, rates.two * group.cv);
  return group;
}

// The first group of a span's pipeline (updateSpan), with after set where
// centre values are carried.
template <typename Lanes, bool Guarded>
inline PreparedGroup<Lanes> prepareLeadingGroup(const StepBlocks& blocks, std::ptrdiff_t cell,
                                                const LaneRates<Lanes>& rates,
                                                [[maybe_unused]] CarriedCentres<Lanes, Guarded>& after) {
  if constexpr (requires { after.u; }) {
    return prepareCarriedGroup<Lanes, Guarded>(
        blocks, cell, rates,
        {Lanes::load(blocks.u + cell - Lanes::kWidth), Lanes::load(blocks.v + cell - Lanes::kWidth)},
        {Lanes::load(blocks.u + cell), Lanes::load(blocks.v + cell)}, after);
  } else {
    return prepareGroup<Lanes, Guarded>(blocks, cell, rates);
  }
}

// The group at element cell, which follows the prepared group previous,
// whose carried centre values are previousAfter; after as above.
template <typename Lanes, bool Guarded>
inline PreparedGroup<Lanes> prepareFollowingGroup(const StepBlocks& blocks, std::ptrdiff_t cell,
                                                  const LaneRates<Lanes>& rates,
                                                  [[maybe_unused]] const PreparedGroup<Lanes>& previous,
                                                  [[maybe_unused]] const CarriedCentres<Lanes, Guarded>& previousAfter,
                                                  [[maybe_unused]] CarriedCentres<Lanes, Guarded>& after) {
  if constexpr (requires { after.u; }) {
    return prepareCarriedGroup<Lanes, Guarded>(blocks, cell, rates, {previous.cu, previous.cv}, previousAfter, after);
  } else {
    return prepareGroup<Lanes, Guarded>(blocks, cell, rates);
  }
}

// The last operations of the group that starts at element cell, and its
// stores.
template <typename Lanes, bool Guarded>
inline void finishGroup(const StepBlocks& blocks, std::ptrdiff_t cell, const LaneRates<Lanes>& rates,
                        const PreparedGroup<Lanes>& group) {
  const typename Lanes::Reg reaction = Guarded ? group.reaction : (group.cv * group.cu) * group.cv;
  if constexpr (Guarded && TellsTinyV<Lanes>) {
    // The time step's multiply by 2 as an add, which rounds alike: where v
    // is tiny the rate may be a subnormal, and a multiply of one is slow.
    static_assert(kTimeStep == 2.0F);
    const typename Lanes::Reg rate = (group.diffusionV + reaction) - group.killV;
    Lanes::store(blocks.vNext + cell, (rate + rate) + group.cv);
  } else {
    Lanes::store(blocks.vNext + cell,
                 ((((group.lv * rates.rv) + reaction) - (rates.killPlusFeed * group.cv)) * rates.timeStep) + group.cv);
  }
  Lanes::store(blocks.uNext + cell,
               ((((group.lu * rates.ru) - reaction) + ((rates.one - group.cu) * rates.f)) * rates.timeStep) + group.cu);
}

// Updates Lanes::kWidth consecutive cells of the blocks, starting at element
// cell, the reaction term by the guarded path where Guarded.
template <typename Lanes, bool Guarded>
inline void updateGroup(const StepBlocks& blocks, std::ptrdiff_t cell, const LaneRates<Lanes>& rates) {
  finishGroup<Lanes, Guarded>(blocks, cell, rates, prepareGroup<Lanes, Guarded>(blocks, cell, rates));
}

// Updates the cells from element first up to, not including, element end,
// in groups: the first at first, then at every multiple of the width, and a
// last one that ends at end. The first and the last may overlap their
// neighbours: a cell is computed from u and v alone, so recomputing it
// writes the same value again. Needs end - first >= the width.
//
// first and end are the starts of inner rows (stepRows). At 16 lanes the
// span sets the ring cells it writes, the first and last cell of each of
// its rows, to 0 again itself: each pair of them where one row meets the
// next as soon as the sweep has finished the groups that cover it, while
// their cache line is still close at hand. Cleared in a loop of their own
// after the sweep (stepRows, at the other widths), each such store went to
// a line long gone from the first-level cache, and that loop took a
// measurable part of the sub-step (docs/performance.md).
//
// The groups at multiples of the width are pipelined: each is prepared one
// group ahead of its finish, so the loads and Laplacians of the next group
// come in the instruction stream before the last operations of this one.
// A group's operations form long chains of dependent roundings; issued this
// way, the processor's scheduler holds work that is ready or nearly so,
// instead of filling up with operations that wait on the loads and on each
// other. The loop does two groups a pass, so that the two prepared groups
// take turns without register copies.
//
// A lane type with kPipelinesGroups false has its groups updated one after
// the other instead: where the code generator has fewer registers to give
// (a WebAssembly engine keeps some for itself), two groups in flight spill
// to the stack, which costs more than the order gains. Such a lane type
// may still take kGroupsPerPass groups a pass, each finished before the
// next begins, which spreads the loop's own cost over them (V8 checks for
// interrupts, a compare with the stack limit, on every pass of a loop).
template <typename Lanes>
constexpr bool pipelinesGroups() {
  if constexpr (requires { Lanes::kPipelinesGroups; }) {
    return Lanes::kPipelinesGroups;
  } else {
    return true;
  }
}

template <typename Lanes>
constexpr std::ptrdiff_t groupsPerPass() {
  if constexpr (requires { Lanes::kGroupsPerPass; }) {
    return Lanes::kGroupsPerPass;
  } else {
    return 1;
  }
}

// The last cell of the row before element boundary and the first of the
// row from it, both ring cells, set to 0.
inline void clearRingCells(const StepBlocks& blocks, std::ptrdiff_t boundary) {
  blocks.uNext[boundary - 1] = 0.0F;
  blocks.uNext[boundary] = 0.0F;
  blocks.vNext[boundary - 1] = 0.0F;
  blocks.vNext[boundary] = 0.0F;
}

// Whether a span clears the ring cells of its rows itself, during the sweep
// (above), rather than stepRows after every span: at fewer lanes the test
// in every pass of the sweep measured slower while the pattern fades, and
// no faster filled.
template <typename Lanes>
constexpr bool kClearsRingInSweep = Lanes::kWidth == 16;

template <typename Lanes, bool Guarded>
void updateSpan(const StepBlocks& blocks, std::ptrdiff_t first, std::ptrdiff_t end, const LaneRates<Lanes>& rates) {
  constexpr std::ptrdiff_t kWidth = Lanes::kWidth;
  updateGroup<Lanes, Guarded>(blocks, first, rates);
  if constexpr (kClearsRingInSweep<Lanes>) {
    blocks.uNext[first] = 0.0F;
    blocks.vNext[first] = 0.0F;
  }
  // The start of the next row whose ring cells are still to be cleared.
  [[maybe_unused]] std::ptrdiff_t boundary = first + blocks.size;
  std::ptrdiff_t cell = (first / kWidth + 1) * kWidth;
  if constexpr (!pipelinesGroups<Lanes>()) {
    constexpr std::ptrdiff_t kPass = groupsPerPass<Lanes>() * kWidth;
    for (; cell + kPass <= end; cell += kPass) {
      for (std::ptrdiff_t group = cell; group < cell + kPass; group += kWidth) {
        updateGroup<Lanes, Guarded>(blocks, group, rates);
      }
    }
    for (; cell + kWidth <= end; cell += kWidth) {
      updateGroup<Lanes, Guarded>(blocks, cell, rates);
    }
  } else if (cell + kWidth <= end) {
    CarriedCentres<Lanes, Guarded> aheadAfter;
    PreparedGroup<Lanes> ahead = prepareLeadingGroup<Lanes, Guarded>(blocks, cell, rates, aheadAfter);
    cell += kWidth;
    // From here on, ahead holds the prepared group at cell - kWidth, and
    // every group before it is finished; aheadAfter holds what is carried
    // of the group at cell.
    for (; cell + 2 * kWidth <= end; cell += 2 * kWidth) {
      CarriedCentres<Lanes, Guarded> nextAfter;
      const PreparedGroup<Lanes> next =
          prepareFollowingGroup<Lanes, Guarded>(blocks, cell, rates, ahead, aheadAfter, nextAfter);
      finishGroup<Lanes, Guarded>(blocks, cell - kWidth, rates, ahead);
      ahead = prepareFollowingGroup<Lanes, Guarded>(blocks, cell + kWidth, rates, next, nextAfter, aheadAfter);
      finishGroup<Lanes, Guarded>(blocks, cell, rates, next);
      // Every group that starts at cell or before is finished, and no later
      // one writes a cell before it (the last group overlaps only cells of
      // the last row, which holds at least a group's width); cell is before
      // end, so boundary is too.
      if constexpr (kClearsRingInSweep<Lanes>) {
        while (boundary <= cell) {
          clearRingCells(blocks, boundary);
          boundary += blocks.size;
        }
      }
    }
    if (cell + kWidth <= end) {
      CarriedCentres<Lanes, Guarded> nextAfter;
      const PreparedGroup<Lanes> next =
          prepareFollowingGroup<Lanes, Guarded>(blocks, cell, rates, ahead, aheadAfter, nextAfter);
      finishGroup<Lanes, Guarded>(blocks, cell - kWidth, rates, ahead);
      ahead = next;
      cell += kWidth;
    }
    finishGroup<Lanes, Guarded>(blocks, cell - kWidth, rates, ahead);
  }
  if (cell < end) {
    updateGroup<Lanes, Guarded>(blocks, end - kWidth, rates);
  }
  if constexpr (kClearsRingInSweep<Lanes>) {
    for (; boundary < end; boundary += blocks.size) {
      clearRingCells(blocks, boundary);
    }
    blocks.uNext[end - 1] = 0.0F;
    blocks.vNext[end - 1] = 0.0F;
  }
}

// One sub-step. The inner rows are updated whole, ring columns included,
// and consecutive inner rows that take the same path as one span: the block
// is row-major, so they lie end to end, and a group that straddles two of
// them covers the last cell of one and the first of the next, both ring
// cells. A group there reads only cells of the block (the neighbour before
// column 0 is the last cell of the row above, the one after the last column
// the first cell of the row below), and the ring cells it writes are set to
// 0 afterwards. In exchange every group of a span but its first and an
// overlapping last one starts at a multiple of the width, so with the
// blocks cache-line aligned the centre loads and the stores are aligned,
// and all loads are when a row is a multiple of the width long. Spans of
// several rows also start the pipeline along them (updateSpan) less often.
// Rows marked in blocks.guardedRows take the guarded path. One cell at a
// time, and in rows shorter than one group, Narrow (a one-cell lane type)
// updates the interior alone, by the plain path throughout.
template <typename Lanes, typename Narrow>
void stepRows(const StepBlocks& arguments) {
  // A local copy: the stores below cannot alias it, so its pointers and
  // rates stay in registers instead of being reloaded after every store.
  const StepBlocks blocks = arguments;
  const std::ptrdiff_t row = blocks.size;
  const std::ptrdiff_t last = row - 1;

  // Whether the spans below run, and set the ring cells of their rows.
  const bool spansClearedRing = kClearsRingInSweep<Lanes> && row >= Lanes::kWidth;
  if (Lanes::kWidth > 1 && row >= Lanes::kWidth) {
    const LaneRates<Lanes> rates(blocks);
    // Lane types without a guarded path take every row as plain, so the
    // whole interior is one span for them.
    const auto guarded = [&blocks](std::ptrdiff_t i) {
      return Lanes::kGuardsTinyProducts && blocks.guardedRows != nullptr && blocks.guardedRows[i];
    };
    // The guarded path is compiled only for lane types that have one.
    const auto update = [&blocks, &rates](std::ptrdiff_t begin, std::ptrdiff_t end, bool guardedSpan) {
      if constexpr (Lanes::kGuardsTinyProducts) {
        if (guardedSpan) {
          updateSpan<Lanes, true>(blocks, begin, end, rates);
          return;
        }
      }
      updateSpan<Lanes, false>(blocks, begin, end, rates);
    };
    for (std::ptrdiff_t first = 1; first < last;) {
      std::ptrdiff_t end = first + 1;
      while (end < last && guarded(end) == guarded(first)) {
        ++end;
      }
      update(first * row, end * row, guarded(first));
      first = end;
    }
  } else {
    // One cell at a time nothing is gained by the ring columns.
    const LaneRates<Narrow> rates(blocks);
    for (std::ptrdiff_t i = 1; i < last; ++i) {
      for (std::ptrdiff_t cell = i * row + 1; cell < i * row + last; ++cell) {
        updateGroup<Narrow, false>(blocks, cell, rates);
      }
    }
  }

  // The outer ring is held at 0: first and last cell of each inner row,
  // unless the spans above have set them (updateSpan), then the first and
  // last row between the corners. The corners are never written: reset
  // puts 0 there and nothing else touches them.
  if (!spansClearedRing) {
    for (std::ptrdiff_t i = 1; i < last; ++i) {
      blocks.uNext[i * row] = 0.0F;
      blocks.uNext[i * row + last] = 0.0F;
      blocks.vNext[i * row] = 0.0F;
      blocks.vNext[i * row + last] = 0.0F;
    }
  }
  for (std::ptrdiff_t m = 1; m < last; ++m) {
    blocks.uNext[m] = 0.0F;
    blocks.uNext[last * row + m] = 0.0F;
    blocks.vNext[m] = 0.0F;
    blocks.vNext[last * row + m] = 0.0F;
  }
}
