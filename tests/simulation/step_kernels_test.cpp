// Every sub-step kernel this CPU can run, not only the one the dispatcher
// picks, against the plainly written reference, bit for bit on all four
// grids, by the plain path and by the guarded path for tiny values of v.
// Grid sizes from 3 up give every remainder of a row and of its interior
// for the 4-, 8- and 16-cell groups, interiors narrower than one group, and
// the real size;
// the cells start random everywhere, the outer ring included, so the cells
// next to it read non-zero neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "guarded_reaction_lanes.h"
#include "reference_checks.h"
#include "reference_model.h"
#include "simulation.h"
#include "step_kernels.h"
#include "step_rows.h"
#if defined(__SSE2__)
#include "step_sse2.h"
#elif defined(__wasm_simd128__)
#include "step_wasm.h"
#endif

// Names the kernel in a failing case's parameters.
void PrintTo(const StepVariant& variant, std::ostream* out) { *out << variant.name; }

namespace {

std::vector<StepVariant> supportedVariants() {
  std::vector<StepVariant> supported;
  for (const StepVariant& variant : stepVariants()) {
    if (variant.supported) {
      supported.push_back(variant);
    }
  }
  return supported;
}

// Which rows a kernel is told to guard: none, so every row takes the plain
// path; every other row, so both paths run side by side in one grid and
// each meets rows of the other above and below; or rows in runs (from the
// first inner row: one guarded, one plain, two guarded, three plain, and
// again), so that the kernels, which update consecutive rows on the same
// path together, meet runs of one row and of several on each path.
enum class Guarding : std::uint8_t { kNoRow, kEveryOtherRow, kRowsInRuns };

void PrintTo(Guarding guarding, std::ostream* out) {
  switch (guarding) {
    case Guarding::kNoRow:
      *out << "plainRows";
      break;
    case Guarding::kEveryOtherRow:
      *out << "everyOtherRow";
      break;
    case Guarding::kRowsInRuns:
      *out << "rowsInRuns";
      break;
  }
}

std::unique_ptr<bool[]> guardedRows(int n, Guarding guarding) {
  constexpr std::array<bool, 7> kRuns{true, false, true, true, false, false, false};
  auto rows = std::make_unique<bool[]>(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto row = static_cast<std::size_t>(i);
    switch (guarding) {
      case Guarding::kNoRow:
        rows[row] = false;
        break;
      case Guarding::kEveryOtherRow:
        rows[row] = i % 2 == 1;
        break;
      case Guarding::kRowsInRuns:
        rows[row] = i > 0 && kRuns[(row - 1) % kRuns.size()];
        break;
    }
  }
  return rows;
}

// Each kernel the CPU runs with each of the given row choices: a kernel
// without a guarded path reads no row table (the whole interior is one
// span for it; KernelsWithoutAGuardedPathIgnoreTheRows), so it takes the
// plain rows alone, where the others would only repeat that case.
std::vector<std::tuple<StepVariant, Guarding>> kernelsByRows(const std::vector<Guarding>& guardings) {
  std::vector<std::tuple<StepVariant, Guarding>> cases;
  for (const StepVariant& variant : supportedVariants()) {
    for (const Guarding guarding : guardings) {
      if (variant.guardsRows || guarding == Guarding::kNoRow) {
        cases.emplace_back(variant, guarding);
      }
    }
  }
  return cases;
}

// The same, each with each of the further parameters.
template <typename Other>
std::vector<std::tuple<StepVariant, Guarding, Other>> kernelsByRows(const std::vector<Guarding>& guardings,
                                                                    const std::vector<Other>& others) {
  std::vector<std::tuple<StepVariant, Guarding, Other>> cases;
  for (const auto& [variant, guarding] : kernelsByRows(guardings)) {
    for (const Other& other : others) {
      cases.emplace_back(variant, guarding, other);
    }
  }
  return cases;
}

// Element (i, j) of a row-major n x n grid.
std::size_t cellOf(int i, int j, int n) {
  return static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j);
}

// The sub-step with a kernel in place of the reference's own loop: the
// kernel writes the back buffers, then the pairs are exchanged.
void stepWith(StepKernel kernel, ReferenceModel& model, const bool* rows) {
  kernel(StepBlocks{model.n, model.f, model.k, model.ru, model.rv, model.u.data(), model.v.data(), model.uNext.data(),
                    model.vNext.data(), rows});
  std::swap(model.u, model.uNext);
  std::swap(model.v, model.vNext);
}

using KernelCase = std::tuple<StepVariant, Guarding, int>;

class EveryKernel : public testing::TestWithParam<KernelCase> {};

TEST_P(EveryKernel, MatchesTheReferenceBitForBit) {
  const auto& [variant, guarding, n] = GetParam();
  constexpr int kSteps = 300;
  // The last sub-steps run with rates under which the model blows up, so
  // infinities and NaNs must come out the same as well.
  constexpr int kUnstableFrom = 260;

  std::mt19937 random(static_cast<unsigned>(n));
  std::uniform_real_distribution<float> uLevel(0.0F, 1.0F);
  std::uniform_real_distribution<float> vLevel(0.0F, 0.5F);
  std::vector<float> uCells(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  std::vector<float> vCells(uCells.size());
  for (std::size_t c = 0; c < uCells.size(); ++c) {
    uCells[c] = uLevel(random);
    vCells[c] = vLevel(random);
  }
  ReferenceModel reference(n, uCells, vCells);
  ReferenceModel model(n, uCells, vCells);
  const auto rows = guardedRows(n, guarding);

  for (int step = 1; step <= kSteps; ++step) {
    if (step % 5 == 0) {
      std::mt19937 forModel = random;
      perturb(model, n, forModel);
      perturb(reference, n, random);
    }
    if (step == kUnstableFrom) {
      model.ru = reference.ru = 0.4F;
      model.rv = reference.rv = -0.3F;
    }
    stepWith(variant.kernel, model, rows.get());
    reference.step();
    ASSERT_TRUE(matchesReference(n, {model.u, model.v, model.uNext, model.vNext}, reference))
        << variant.name << " on " << n << " x " << n << ", sub-step " << step;
  }
}

std::string guardingName(Guarding guarding) {
  std::ostringstream name;
  PrintTo(guarding, &name);
  return name.str();
}

std::string caseName(const testing::TestParamInfo<KernelCase>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + guardingName(std::get<1>(info.param)) + "_size" +
         std::to_string(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndTails, EveryKernel,
    testing::ValuesIn(kernelsByRows({Guarding::kNoRow, Guarding::kEveryOtherRow, Guarding::kRowsInRuns},
                                    std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                                     35, kGridSize,
                                                     // with those above, every remainder for 16-cell groups
                                                     21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})),
    caseName);

// The underflow paths, from two states in which v runs through every binade
// of the float range, normal and subnormal, down to 0, with both signs: a
// smooth one in which u spans binades too, so that the products u·v and
// u·v·v land everywhere from the normal range through the subnormals to a
// rounded-away 0, and one in which v keeps a binade along each row, so
// that whole groups of cells meet the guarded path's limits together. The
// outer ring is non-zero, so the cells next to it read such values as
// well. A kernel that flushed subnormals to zero, or lost the sign of a zero
// product or a NaN among tiny values, differs from the reference here
// within a few sub-steps; a tiny product that is wrong but small enough to
// be absorbed by the larger terms is left to the tests that follow. Each
// case then runs rates of its own, some of them infinite or NaN, and the
// infinities and NaNs must come out bit for bit the same too.
struct UnderflowCase {
  const char* name;
  float f;
  float k;
  float ru;
  float rv;
};

void PrintTo(const UnderflowCase& rates, std::ostream* out) { *out << rates.name; }

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const UnderflowCase kUnderflowCases[] = {
    {"defaultRates", kDefaultF, kDefaultK, kDefaultRu, kDefaultRv},
    {"negativeRates", -0.01F, -0.08F, -0.05F, -0.02F},
    {"diffusionOverflows", kDefaultF, kDefaultK, 1e37F, -1e37F},
    {"feedInfinite", kInfinity, kDefaultK, kDefaultRu, kDefaultRv},
    {"killNaN", kDefaultF, kNaN, kDefaultRu, kDefaultRv},
    // A rate's sign of zero reaches the cells through products such as
    // (1 - u) * f; a vector kernel must broadcast -0 as -0.
    {"signedZeroRates", -0.0F, -0.0F, kDefaultRu, -0.05F},
};

// v = ±m · 2^-e with e rising smoothly across the grid from 0 to past 150
// (where the value rounds to 0) and back, its sign changing in broad
// patches; u = ±m' · 2^e' with e' between -40 and 40.
ReferenceModel fallingThroughEveryBinade(int n, std::mt19937& random) {
  std::uniform_real_distribution<float> mantissa(1.0F, 2.0F);
  std::vector<float> uCells(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  std::vector<float> vCells(uCells.size());
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double x = static_cast<double>(i) / n;
      const double y = static_cast<double>(j) / n;
      const int vExponent = static_cast<int>(80.0 + 80.0 * std::sin(9.0 * x + 4.0 * y));
      const int uExponent = static_cast<int>(40.0 * std::cos(5.0 * x - 7.0 * y));
      const float vSign = std::sin(3.0 * x - 5.0 * y) < -0.3 ? -1.0F : 1.0F;
      const float uSign = std::cos(4.0 * x + 3.0 * y) < -0.6 ? -1.0F : 1.0F;
      const std::size_t c = cellOf(i, j, n);
      vCells[c] = vSign * std::ldexp(mantissa(random), -vExponent);
      uCells[c] = uSign * std::ldexp(mantissa(random), uExponent);
    }
  }
  return ReferenceModel(n, uCells, vCells);
}

// v = ±m · 2^-(40 + i / 2) in row i, so each binade from 2^-40 down to the
// subnormals and 0 fills two rows; u = ±m' with m' between 1/2 and 2, so
// u·v stays within a binade of v. Signs change in patches.
ReferenceModel fallingRowByRow(int n, std::mt19937& random) {
  std::uniform_real_distribution<float> vMantissa(1.0F, 2.0F);
  std::uniform_real_distribution<float> uMantissa(0.5F, 2.0F);
  std::vector<float> uCells(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  std::vector<float> vCells(uCells.size());
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const std::size_t c = cellOf(i, j, n);
      const float vSign = (j / 11 + i / 7) % 3 == 0 ? -1.0F : 1.0F;
      const float uSign = (j / 13 + i / 5) % 4 == 0 ? -1.0F : 1.0F;
      vCells[c] = vSign * std::ldexp(vMantissa(random), -(40 + i / 2));
      uCells[c] = uSign * uMantissa(random);
    }
  }
  return ReferenceModel(n, uCells, vCells);
}

using UnderflowParam = std::tuple<StepVariant, Guarding, UnderflowCase>;

class EveryKernelUnderflowing : public testing::TestWithParam<UnderflowParam> {};

TEST_P(EveryKernelUnderflowing, MatchesTheReferenceBitForBit) {
  const auto& [variant, guarding, rates] = GetParam();
  constexpr int kSteps = 60;
  // Odd, so rows are not a multiple of any vector width, and the real size.
  struct State {
    const char* name;
    ReferenceModel (*make)(int n, std::mt19937& random);
  };
  for (const State& state : {State{"smooth", fallingThroughEveryBinade}, State{"rowByRow", fallingRowByRow}}) {
    for (const int n : {37, kGridSize}) {
      std::mt19937 random(static_cast<unsigned>(n));
      ReferenceModel reference = state.make(n, random);
      reference.f = rates.f;
      reference.k = rates.k;
      reference.ru = rates.ru;
      reference.rv = rates.rv;
      ReferenceModel model = reference;
      const auto rows = guardedRows(n, guarding);
      for (int step = 1; step <= kSteps; ++step) {
        stepWith(variant.kernel, model, rows.get());
        reference.step();
        ASSERT_TRUE(matchesReference(n, {model.u, model.v, model.uNext, model.vNext}, reference))
            << variant.name << " with " << rates.name << " from the " << state.name << " state on " << n << " x " << n
            << ", sub-step " << step;
      }
    }
  }
}

std::string underflowCaseName(const testing::TestParamInfo<UnderflowParam>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + guardingName(std::get<1>(info.param)) + "_" +
         std::get<2>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(RatesAndKernels, EveryKernelUnderflowing,
                         testing::ValuesIn(kernelsByRows({Guarding::kNoRow, Guarding::kEveryOtherRow},
                                                         std::vector<UnderflowCase>(std::begin(kUnderflowCases),
                                                                                    std::end(kUnderflowCases)))),
                         underflowCaseName);

// A product of tiny factors that the result depends on after all: in row
// kRow, v = c and u = cu, with 2c in the row above and a tiny value in the
// row below, and the rates chosen so that u·v·v, a subnormal far smaller
// than v, moves an intermediate sum across a rounding midpoint and v's new
// value by one unit in the last place. Found by a search over such cells;
// a kernel that took that product for 0 because its factors are small
// differs from the reference in every cell of the row.
using TieParam = std::tuple<StepVariant, Guarding>;

class EveryKernelOnARoundingEdge : public testing::TestWithParam<TieParam> {};

TEST_P(EveryKernelOnARoundingEdge, KeepsATinyProductThatDecidesARounding) {
  const auto& [variant, guarding] = GetParam();
  constexpr int kSize = 20;
  constexpr int kRow = 3;  // guarded when every other row is
  constexpr float kV = 0x1.5ebfd2p-64F;
  constexpr float kU = 0x1.10cb7ep+0F;
  std::vector<float> uCells(static_cast<std::size_t>(kSize) * kSize, kU);
  std::vector<float> vCells(uCells.size(), 0.25F);
  for (int j = 0; j < kSize; ++j) {
    vCells[cellOf(kRow - 1, j, kSize)] = 2.0F * kV;
    vCells[cellOf(kRow, j, kSize)] = kV;
    vCells[cellOf(kRow + 1, j, kSize)] = 0x1.fffffep-103F;
  }
  ReferenceModel reference(kSize, uCells, vCells);
  reference.f = 0.0F;
  reference.k = 0x1.7eff4cp-15F;
  reference.rv = 1.0F;
  ReferenceModel model = reference;
  const auto rows = guardedRows(kSize, guarding);
  stepWith(variant.kernel, model, rows.get());
  reference.step();
  EXPECT_TRUE(matchesReference(kSize, {model.u, model.v, model.uNext, model.vNext}, reference)) << variant.name;
}

INSTANTIATE_TEST_SUITE_P(KernelsAndRows, EveryKernelOnARoundingEdge,
                         testing::ValuesIn(kernelsByRows({Guarding::kNoRow, Guarding::kEveryOtherRow})),
                         [](const testing::TestParamInfo<TieParam>& row) {
                           return std::string(std::get<0>(row.param).name) + "_" + guardingName(std::get<1>(row.param));
                         });

#if defined(__SSE2__) || defined(__wasm_simd128__)
// The guarded path's reaction term against the plain float multiplies,
// lane by lane and bit for bit, at every width the build has (4 lanes with
// SSE2, which every x86-64 CPU runs, and where the CPU runs them 8 with AVX
// and 16 with AVX-512F; 4 with SIMD128), at the edges of its cases: whether
// a group takes the product in double depends on all its lanes. The case's
// four lanes go to each quarter of the register in turn, the upper half
// included, and the other lanes hold values far from every limit, so that
// a lane test that looks at part of the register fails. Compiled where
// this source is built for SSE2 (on x86-64 always, on 32-bit x86 with the
// core's SSE2 arithmetic) or for SIMD128.
struct ReactionCase {
  const char* name;
  std::array<float, 4> v;
  std::array<float, 4> u;
};

void PrintTo(const ReactionCase& group, std::ostream* out) { *out << group.name; }

#if defined(__SSE2__)
void guardedReactionSse2(const float* u, const float* v, float* reaction) {
  using Lanes = Sse2Lanes;
  Lanes::store(reaction, guardedReaction<Lanes>(Lanes::load(u), Lanes::load(v)));
}
#else
void guardedReactionSimd128(const float* u, const float* v, float* reaction) {
  using Lanes = Wasm128Lanes;
  Lanes::store(reaction, guardedReaction<Lanes>(Lanes::load(u), Lanes::load(v)));
}
#endif

struct ReactionWidth {
  const char* kernel;  // the kernel whose lanes these are
  int lanes;
  void (*reaction)(const float* u, const float* v, float* reaction);
};
#if defined(__SSE2__)
constexpr ReactionWidth kReactionWidths[] = {
    {"sse2", 4, guardedReactionSse2}, {"avx", 8, guardedReactionAvx}, {"avx512", 16, guardedReactionAvx512}};
#else
constexpr ReactionWidth kReactionWidths[] = {{"simd128", 4, guardedReactionSimd128}};
#endif

// std::any_of and std::copy, not their ranges forms, which libc++ 13
// (Emscripten 3.1.6's) lacks.
bool runsKernel(const char* name) {
  const auto variants = stepVariants();
  return std::any_of(variants.begin(), variants.end(), [&](const StepVariant& variant) {
    return variant.supported && std::string(variant.name) == name;
  });
}

class GuardedReaction : public testing::TestWithParam<ReactionCase> {};

TEST_P(GuardedReaction, IsThePlainProductBitForBit) {
  const ReactionCase& group = GetParam();
  for (const ReactionWidth& width : kReactionWidths) {
    if (!runsKernel(width.kernel)) {
      continue;
    }
    const auto lanes = static_cast<std::size_t>(width.lanes);
    for (std::size_t first = 0; first < lanes; first += group.v.size()) {
      std::array<float, 16> v{};
      std::array<float, 16> u{};
      v.fill(0.25F);
      u.fill(0.5F);
      std::copy(group.v.begin(), group.v.end(), v.begin() + static_cast<std::ptrdiff_t>(first));
      std::copy(group.u.begin(), group.u.end(), u.begin() + static_cast<std::ptrdiff_t>(first));
      std::array<float, 16> reaction{};
      width.reaction(u.data(), v.data(), reaction.data());
      for (std::size_t lane = 0; lane < lanes; ++lane) {
        // Through volatile, so that the compiler multiplies at run time.
        volatile float cv = v[lane];
        volatile float cu = u[lane];
        const float expected = (cv * cu) * cv;
        EXPECT_TRUE(sameFloat(reaction[lane], expected))
            << width.lanes << " lanes, case from lane " << first << ", lane " << lane << ": " << reaction[lane]
            << " against " << expected;
      }
    }
  }
}

constexpr float kInBetween = 0x1p-70F;  // a factor between 2^-75 and 2^-63

INSTANTIATE_TEST_SUITE_P(
    Groups, GuardedReaction,
    testing::Values(
        // Products of 2^-149 and more: not 0, though both factors are tiny.
        ReactionCase{"justAboveTheNegligibleLimit",
                     {0x1.8p-75F, -0x1.8p-75F, 0x1p-75F, 0x1.fffffep-75F},
                     {1.0F, 1.0F, -1.5F, 1.0F}},
        // Products under 2^-150, zeros of every sign.
        ReactionCase{"justBelowTheNegligibleLimit",
                     {0x1.fffffep-76F, -0x1.fffffep-76F, 0x1.fffffep-76F, -0x1p-100F},
                     {1.0F, 1.0F, -1.0F, -3.0F}},
        ReactionCase{"negligibleBesideInBetween", {0x1p-80F, kInBetween, -0x1p-90F, 0.0F}, {1.0F, 0.75F, 1.0F, -2.0F}},
        // v at 2^-63 and above is not small, even where u·v is.
        ReactionCase{
            "aroundTheSmallLimit", {0x1p-62F, 0x1p-63F, 0x1.fffffep-64F, -0x1.fffffep-64F}, {0.25F, 1.0F, 1.0F, 0.5F}},
        // Tiny values of v whose product u·v is large, beside negligible
        // lanes and no lane between the limits: the larger factor is the
        // product, and these lanes are not small.
        ReactionCase{"tinyVTimesALargeProduct",
                     {0x1p-80F, -0x1p-100F, 0x1p-140F, 0x1p-90F},
                     {0x1p100F, 1.0F, 0x1p127F, kInfinity}},
        ReactionCase{"subnormalFactors", {0x1p-140F, 0x1p-140F, -0x1p-149F, kInBetween}, {0x1p100F, 1.0F, -1.0F, 1.0F}},
        // A NaN product beside a tiny v is not small.
        ReactionCase{"nonFiniteBesideInBetween", {kInfinity, kNaN, 0x1p-80F, kInBetween}, {0.0F, 2.0F, -kNaN, 1.0F}},
        ReactionCase{
            "infinityTimesTiny", {kInfinity, -kInfinity, 0x1p-140F, kInBetween}, {0x1p-140F, 1.0F, kInfinity, 1.0F}},
        ReactionCase{
            "overflowBesideInBetween", {0x1p60F, -0x1p100F, 0x1p-130F, kInBetween}, {0x1p60F, 1.0F, 0x1p127F, 1.0F}}),
    [](const testing::TestParamInfo<ReactionCase>& row) { return std::string(row.param.name); });
#endif

// Which rows the guarded path is chosen for: a row is marked when enough
// of its interior cells hold a value of v that is not 0 and under the
// limit, whatever its sign; the ring cells and the outer rows never count.
struct RowScanCase {
  const char* name;
  float value;  // put into cells 1 ... cells of row kRow
  int cells;
  bool marked;
};

void PrintTo(const RowScanCase& scan, std::ostream* out) { *out << scan.name; }

class GuardedRows : public testing::TestWithParam<RowScanCase> {};

TEST_P(GuardedRows, MarksTheRowsThatHoldEnoughTinyValues) {
  const RowScanCase& scan = GetParam();
  constexpr int kSize = kGuardedRowCells + 4;
  constexpr int kRow = 3;
  std::vector<float> v(static_cast<std::size_t>(kSize) * kSize, 0.5F);
  for (int j = 1; j <= scan.cells; ++j) {
    v[cellOf(kRow, j, kSize)] = scan.value;
  }
  // Tiny values in the ring and the outer rows, which must not count.
  for (int m = 0; m < kSize; ++m) {
    v[cellOf(0, m, kSize)] = 0x1p-60F;
    v[cellOf(kSize - 1, m, kSize)] = 0x1p-60F;
    v[cellOf(m, 0, kSize)] = 0x1p-60F;
    v[cellOf(m, kSize - 1, kSize)] = 0x1p-60F;
  }
  auto rows = std::make_unique<bool[]>(kSize);
  findGuardedRows(v.data(), kSize, rows.get());
  for (int i = 0; i < kSize; ++i) {
    EXPECT_EQ(rows[static_cast<std::size_t>(i)], i == kRow && scan.marked) << "row " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardedRows,
                         testing::Values(RowScanCase{"enoughTinyCells", 0x1p-60F, kGuardedRowCells, true},
                                         RowScanCase{"oneCellTooFew", 0x1p-60F, kGuardedRowCells - 1, false},
                                         RowScanCase{"negativeTinyCells", -0x1p-60F, kGuardedRowCells, true},
                                         RowScanCase{"subnormalCells", 0x1p-140F, kGuardedRowCells, true},
                                         RowScanCase{"justUnderTheLimit", std::nextafter(kGuardBelow, 0.0F),
                                                     kGuardedRowCells, true},
                                         RowScanCase{"atTheLimit", kGuardBelow, kGuardedRowCells, false},
                                         RowScanCase{"zeros", 0.0F, kGuardedRowCells + 2, false},
                                         RowScanCase{"negativeZeros", -0.0F, kGuardedRowCells + 2, false},
                                         RowScanCase{"nans", kNaN, kGuardedRowCells + 2, false}),
                         [](const testing::TestParamInfo<RowScanCase>& row) { return std::string(row.param.name); });

// The portable kernel comes first, then the vector kernel every CPU of the
// architecture has: SSE2 on x86-64, NEON on aarch64, SIMD128 in the module
// built with it for WebAssembly.
TEST(StepKernels, PortableAndBaselineVectorKernelsAlwaysRun) {
  std::vector<std::string> names;
  for (const StepVariant& variant : supportedVariants()) {
    names.emplace_back(variant.name);
  }
#if defined(__x86_64__) || defined(__i386__)
  ASSERT_GE(names.size(), 2U);
  EXPECT_EQ(names[0], "scalar");
  EXPECT_EQ(names[1], "sse2");
#elif defined(__aarch64__)
  EXPECT_EQ(names, (std::vector<std::string>{"scalar", "neon"}));
#elif defined(__wasm_simd128__)
  EXPECT_EQ(names, (std::vector<std::string>{"scalar", "simd128"}));
#else
  EXPECT_EQ(names, std::vector<std::string>{"scalar"});
#endif
}

// The kernels built for this target are those its row of the platform
// table (cmake/platforms.txt) lists, which the build hands over in
// MORVANE_EXPECTED_KERNELS: a kernel the build leaves out by mistake, or
// one built for a target the table does not expect, shows here.
TEST(StepKernels, BuiltKernelsAreThoseOfThePlatformTable) {
  const char* expected = std::getenv("MORVANE_EXPECTED_KERNELS");
  if (expected == nullptr) {
    GTEST_SKIP() << "NOT CHECKED: cmake/platforms.txt has no row for this target";
  }
  std::string built;
  for (const StepVariant& variant : stepVariants()) {
    built += std::string(built.empty() ? "" : ",") + variant.name;
  }
  EXPECT_EQ(built, expected);
}

// A kernel without a guarded path reads no row table, which lets the tables
// above give it the plain rows alone: told to guard every row, it gives the
// bits it gives told to guard none.
TEST(StepKernels, KernelsWithoutAGuardedPathIgnoreTheRows) {
  constexpr int kSize = 37;
  for (const StepVariant& variant : supportedVariants()) {
    if (variant.guardsRows) {
      continue;
    }
    std::mt19937 random(kSize);
    ReferenceModel plain = fallingThroughEveryBinade(kSize, random);
    ReferenceModel guarded = plain;
    const auto none = guardedRows(kSize, Guarding::kNoRow);
    const auto every = std::make_unique<bool[]>(static_cast<std::size_t>(kSize));
    std::fill_n(every.get(), kSize, true);
    for (int step = 1; step <= 10; ++step) {
      stepWith(variant.kernel, plain, none.get());
      stepWith(variant.kernel, guarded, every.get());
      ASSERT_TRUE(matchesReference(kSize, {guarded.u, guarded.v, guarded.uNext, guarded.vNext}, plain))
          << variant.name << ", sub-step " << step;
    }
  }
}

// Every kernel built for this architecture is tested above where the CPU
// runs it. One it cannot run is named here, in one line, as a skipped test
// rather than a pass. On Linux a kernel the dispatcher takes as supported
// must also be in the CPU flags the operating system reports, which leave
// out what it does not save on a context switch.
TEST(StepKernels, EveryKernelBuiltIsTestedOnThisMachine) {
  std::string untested;
  for (const StepVariant& variant : stepVariants()) {
    if (!variant.supported) {
      untested += std::string(untested.empty() ? "" : ", ") + variant.name;
    }
  }
#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line) && line.rfind("flags", 0) != 0) {
  }
  std::istringstream words(line);
  const std::vector<std::string> flags{std::istream_iterator<std::string>(words), {}};
  const std::pair<const char*, const char*> kFlagOf[] = {{"sse2", "sse2"}, {"avx", "avx"}, {"avx512", "avx512f"}};
  for (const StepVariant& variant : stepVariants()) {
    for (const auto& [kernel, flag] : kFlagOf) {
      if (variant.supported && std::string(variant.name) == kernel) {
        EXPECT_NE(std::ranges::find(flags, flag), flags.end())
            << variant.name << " chosen, but /proc/cpuinfo has no " << flag;
      }
    }
  }
#endif
  if (!untested.empty()) {
    GTEST_SKIP() << "NOT TESTED on this machine (its CPU or OS lacks them): the " << untested << " kernel(s)";
  }
}

TEST(StepKernels, TheWidestSupportedKernelIsChosen) {
  EXPECT_EQ(chosenStepKernel(), supportedVariants().back().kernel) << supportedVariants().back().name;
}

}  // namespace
