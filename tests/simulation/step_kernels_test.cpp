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

#include "grid_matchers.h"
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

testing::AssertionResult sameBits(const std::vector<float>& cells, const std::vector<float>& reference, int n,
                                  const char* name) {
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (bitsOf(cells[c]) != bitsOf(reference[c])) {
      const auto size = static_cast<std::size_t>(n);
      return testing::AssertionFailure() << name << " differs at cell (" << c / size << ", " << c % size
                                         << "): " << cells[c] << " against the reference's " << reference[c];
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult sameState(const ReferenceModel& model, const ReferenceModel& reference) {
  for (const auto& result : {sameBits(model.u, reference.u, model.n, "u"), sameBits(model.v, reference.v, model.n, "v"),
                             sameBits(model.uNext, reference.uNext, model.n, "uNext"),
                             sameBits(model.vNext, reference.vNext, model.n, "vNext")}) {
    if (!result) {
      return result;
    }
  }
  return testing::AssertionSuccess();
}

// The same change, drawn from one seeded generator, goes to both models:
// a rate nudged as the keys nudge it, or an erase anywhere near the grid.
void perturb(ReferenceModel& model, std::mt19937& random) {
  const float nudges[] = {0.001F, -0.001F, 0.002F, -0.002F};
  const float nudge = nudges[random() % 4U];
  const auto spread = static_cast<unsigned>(model.n) + 16U;
  switch (random() % 5U) {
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
    default:
      model.erase(static_cast<int>(random() % spread) - 8, static_cast<int>(random() % spread) - 8);
  }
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
      perturb(model, forModel);
      perturb(reference, random);
    }
    if (step == kUnstableFrom) {
      model.ru = reference.ru = 0.4F;
      model.rv = reference.rv = -0.3F;
    }
    stepWith(variant.kernel, model);
    reference.step();
    ASSERT_TRUE(sameState(model, reference)) << variant.name << " on " << n << " x " << n << ", sub-step " << step;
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
