// Every sub-step kernel this CPU can run, not only the one the dispatcher
// picks, against the plainly written reference, bit for bit on all four
// grids. Grid sizes from 3 up give every remainder of a row's interior for
// the 4- and 8-cell groups, interiors narrower than one group, and the real
// size; the cells start random everywhere, the outer ring included, so the
// cells next to it read non-zero neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "reference_checks.h"
#include "reference_model.h"
#include "simulation.h"
#include "step_kernels.h"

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

// The sub-step with a kernel in place of the reference's own loop: the
// kernel writes the back buffers, then the pairs are exchanged.
void stepWith(StepKernel kernel, ReferenceModel& model) {
  kernel(StepBlocks{model.n, model.f, model.k, model.ru, model.rv, model.u.data(), model.v.data(), model.uNext.data(),
                    model.vNext.data()});
  std::swap(model.u, model.uNext);
  std::swap(model.v, model.vNext);
}

using KernelCase = std::tuple<StepVariant, int>;

class EveryKernel : public testing::TestWithParam<KernelCase> {};

TEST_P(EveryKernel, MatchesTheReferenceBitForBit) {
  const auto& [variant, n] = GetParam();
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
    stepWith(variant.kernel, model);
    reference.step();
    ASSERT_TRUE(matchesReference(n, {model.u, model.v, model.uNext, model.vNext}, reference))
        << variant.name << " on " << n << " x " << n << ", sub-step " << step;
  }
}

std::string caseName(const testing::TestParamInfo<KernelCase>& info) {
  return std::string(std::get<0>(info.param).name) + "_size" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(SizesAndTails, EveryKernel,
                         testing::Combine(testing::ValuesIn(supportedVariants()),
                                          testing::Values(3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                          20, 35, kGridSize)),
                         caseName);

// The underflow paths: a smooth state in which v runs through every binade
// of the float range, normal and subnormal, down to 0, with both signs, and
// u spans binades too, so that the products u·v and u·v·v land everywhere
// from the normal range through the subnormals to a rounded-away 0; the
// outer ring is non-zero, so the cells next to it read such values as well.
// A kernel that flushed subnormals to zero, or took a shortcut for tiny
// products that is not exact, differs from the reference here within a few
// sub-steps. Each case then runs rates of its own, some of them infinite or
// NaN, and the infinities and NaNs must come out bit for bit the same too.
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
      const auto c = static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j);
      vCells[c] = vSign * std::ldexp(mantissa(random), -vExponent);
      uCells[c] = uSign * std::ldexp(mantissa(random), uExponent);
    }
  }
  return ReferenceModel(n, uCells, vCells);
}

using UnderflowParam = std::tuple<StepVariant, UnderflowCase>;

class EveryKernelUnderflowing : public testing::TestWithParam<UnderflowParam> {};

TEST_P(EveryKernelUnderflowing, MatchesTheReferenceBitForBit) {
  const auto& [variant, rates] = GetParam();
  constexpr int kSteps = 60;
  // Odd, so rows are not a multiple of any vector width, and the real size.
  for (const int n : {37, kGridSize}) {
    std::mt19937 random(static_cast<unsigned>(n));
    ReferenceModel reference = fallingThroughEveryBinade(n, random);
    reference.f = rates.f;
    reference.k = rates.k;
    reference.ru = rates.ru;
    reference.rv = rates.rv;
    ReferenceModel model = reference;
    for (int step = 1; step <= kSteps; ++step) {
      stepWith(variant.kernel, model);
      reference.step();
      ASSERT_TRUE(matchesReference(n, {model.u, model.v, model.uNext, model.vNext}, reference))
          << variant.name << " with " << rates.name << " on " << n << " x " << n << ", sub-step " << step;
    }
  }
}

std::string underflowCaseName(const testing::TestParamInfo<UnderflowParam>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(RatesAndKernels, EveryKernelUnderflowing,
                         testing::Combine(testing::ValuesIn(supportedVariants()), testing::ValuesIn(kUnderflowCases)),
                         underflowCaseName);

// The portable kernel comes first, then the vector kernel every CPU of the
// architecture has: SSE2 on x86-64, NEON on aarch64.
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
#else
  EXPECT_EQ(names, std::vector<std::string>{"scalar"});
#endif
}

TEST(StepKernels, TheWidestSupportedKernelIsChosen) {
  EXPECT_EQ(chosenStepKernel(), supportedVariants().back().kernel) << supportedVariants().back().name;
}

}  // namespace
