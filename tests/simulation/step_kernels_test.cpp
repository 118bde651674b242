// Every sub-step kernel this CPU can run, not only the one the dispatcher
// picks, against the plainly written reference, bit for bit on all four
// grids. Grid sizes from 3 up give every remainder of a row's interior for
// the 4- and 8-cell groups, interiors narrower than one group, and the real
// size; the cells start random everywhere, the outer ring included, so the
// cells next to it read non-zero neighbours.
#include <gtest/gtest.h>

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

TEST(StepKernels, PortableAndSse2KernelsAlwaysRunOnX86) {
  std::vector<std::string> names;
  for (const StepVariant& variant : supportedVariants()) {
    names.emplace_back(variant.name);
  }
#if defined(__x86_64__) || defined(__i386__)
  ASSERT_GE(names.size(), 2U);
  EXPECT_EQ(names[0], "scalar");
  EXPECT_EQ(names[1], "sse2");
#else
  EXPECT_EQ(names, std::vector<std::string>{"scalar"});
#endif
}

TEST(StepKernels, TheWidestSupportedKernelIsChosen) {
  EXPECT_EQ(chosenStepKernel(), supportedVariants().back().kernel) << supportedVariants().back().name;
}

}  // namespace
