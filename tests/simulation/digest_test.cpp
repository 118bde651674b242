// Digests of the whole state after fixed scenarios, recorded once in this
// file and compared on every platform: through Simulation::step, through
// every kernel this CPU runs and through the reference. The comparisons
// with the reference elsewhere cannot see a fault the reference shares
// with the kernels (the same compiler, the same wider intermediates); a
// recorded digest can, and a reference that rounds one operation
// differently fails here too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ios>
#include <limits>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "grid_matchers.h"
#include "reference_model.h"
#include "simulation.h"
#include "step_kernels.h"

namespace {

// FNV-1a over the bits of every cell of u, then of v, row by row, each
// cell's 32 bits taken least significant byte first whatever the byte
// order of the machine. Every NaN counts as the same bits, since a NaN's
// sign and payload are the processor's and not the model's; -0 and +0
// count as different values.
class Digest {
 public:
  void add(float value) {
    constexpr std::uint32_t kCanonicalNaN = 0x7FC00000U;
    const std::uint32_t bits = std::isnan(value) ? kCanonicalNaN : bitsOf(value);
    for (int shift = 0; shift < 32; shift += 8) {
      state = (state ^ ((bits >> shift) & 0xFFU)) * 0x100000001B3ULL;
    }
  }
  void add(std::span<const float> cells) {
    for (const float cell : cells) {
      add(cell);
    }
  }
  std::uint64_t value() const { return state; }

 private:
  std::uint64_t state = 0xCBF29CE484222325ULL;
};

std::uint64_t digestOf(const std::vector<float>& u, const std::vector<float>& v) {
  Digest digest;
  digest.add(u);
  digest.add(v);
  return digest.value();
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

enum class Rate : std::uint8_t { kNone, kF, kK, kRu, kRv };

// What happens before a sub-step: a rate set to a value, or an erase.
struct Event {
  int beforeStep;  // 1 is the first sub-step
  Rate rate;       // kNone for an erase
  float value;
  int i;
  int j;
};

Event setRate(int beforeStep, Rate rate, float value) { return {beforeStep, rate, value, 0, 0}; }
Event eraseAt(int beforeStep, int i, int j) { return {beforeStep, Rate::kNone, 0.0F, i, j}; }

// From the reset state with the default rates, the events, then steps
// sub-steps in all; digest is the recorded digest of u and v at the end.
// Only a change of the model itself is a reason to record one anew (a
// failure prints the digest found), and then every path here and every
// architecture must give the same new one.
struct Scenario {
  const char* name;
  int steps;
  std::vector<Event> events;
  std::uint64_t digest;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> all{
      // The seed grows from the defaults for ten ticks.
      {"defaultRates", 200, {}, 0x9151757AC5A8AD83ULL},
      // A kill rate that fades v away: it runs down into the subnormals and
      // to 0 as it spreads (at the end about a fifth of the interior is
      // subnormal), where the guarded path and products that underflow
      // take over.
      {"underflowingFade", 120, {setRate(1, Rate::kK, 0.2F)}, 0x9F18680D5F9140E1ULL},
      // An infinite feed for the last sub-step makes u infinite, and v -inf
      // where it was not 0 and NaN (0 * inf) where it was.
      {"feedToInfinity", 30, {setRate(30, Rate::kF, kInfinity)}, 0xE2475753525A3965ULL},
      // A NaN kill for the last sub-step makes v NaN everywhere inside the
      // ring; u must come out as before.
      {"killToNaN", 30, {setRate(30, Rate::kK, kNaN)}, 0xDADCEE1D05BF0FE3ULL},
      // A diffusion rate far above the default is unstable: v grows without
      // bound, through overflow to infinities of both signs and NaNs, beside
      // cells still finite and still 0.
      {"diffusionFarAboveDefault", 40, {setRate(1, Rate::kRv, 2.5F)}, 0x5166CF2D9915B3A5ULL},
      // Patches erased in the seed, across its edge and clipped at two of
      // the grid's edges while the pattern grows.
      {"erasesMidRun",
       200,
       {eraseAt(41, 110, 60), eraseAt(41, 139, 79), eraseAt(81, 3, 100), eraseAt(121, 120, 196), eraseAt(121, 130, 65)},
       0x27E61DC1B445956AULL},
  };
  return all;
}

// Model is Simulation or ReferenceModel, which name the rates alike.
template <typename Model>
void apply(const Event& event, Model& model) {
  switch (event.rate) {
    case Rate::kNone:
      model.erase(event.i, event.j);
      break;
    case Rate::kF:
      model.f = event.value;
      break;
    case Rate::kK:
      model.k = event.value;
      break;
    case Rate::kRu:
      model.ru = event.value;
      break;
    case Rate::kRv:
      model.rv = event.value;
      break;
  }
}

// Runs a scenario on a model, with advance making one sub-step of it.
template <typename Model>
void run(const Scenario& scenario, Model& model, const std::function<void()>& advance) {
  for (int step = 1; step <= scenario.steps; ++step) {
    for (const Event& event : scenario.events) {
      if (event.beforeStep == step) {
        apply(event, model);
      }
    }
    advance();
  }
}

// One way of running the sub-steps: the program's own (Simulation::step
// with the kernel it chooses), the reference's, or one kernel on flat
// grids with the guarded rows chosen afresh before every sub-step.
struct Path {
  std::string name;
  std::function<std::uint64_t(const Scenario&)> digestAfter;
};

void PrintTo(const Path& path, std::ostream* out) { *out << path.name; }

std::vector<Path> paths() {
  std::vector<Path> all{
      {"simulation",
       [](const Scenario& scenario) {
         Simulation simulation;
         run(scenario, simulation, [&simulation] { simulation.step(); });
         return digestOf(flatten(simulation, simulation.u), flatten(simulation, simulation.v));
       }},
      {"reference",
       [](const Scenario& scenario) {
         const Simulation reset;
         ReferenceModel reference(reset);
         run(scenario, reference, [&reference] { reference.step(); });
         return digestOf(reference.u, reference.v);
       }},
  };
  for (const StepVariant& variant : stepVariants()) {
    if (!variant.supported) {
      continue;
    }
    const StepKernel kernel = variant.kernel;
    all.push_back({std::string("kernel_") + variant.name, [kernel](const Scenario& scenario) {
                     const Simulation reset;
                     ReferenceModel model(reset);
                     const auto rows = std::make_unique<bool[]>(static_cast<std::size_t>(model.n));
                     bool* guarded = rows.get();
                     run(scenario, model, [&model, kernel, guarded] {
                       findGuardedRows(model.v.data(), model.n, guarded);
                       kernel(StepBlocks{model.n, model.f, model.k, model.ru, model.rv, model.u.data(), model.v.data(),
                                         model.uNext.data(), model.vNext.data(), guarded});
                       std::swap(model.u, model.uNext);
                       std::swap(model.v, model.vNext);
                     });
                     return digestOf(model.u, model.v);
                   }});
  }
  return all;
}

using DigestCase = std::tuple<Scenario, Path>;

class RecordedDigest : public testing::TestWithParam<DigestCase> {};

TEST_P(RecordedDigest, IsReproduced) {
  const auto& [scenario, path] = GetParam();
  const std::uint64_t digest = path.digestAfter(scenario);
  EXPECT_EQ(digest, scenario.digest) << std::hex << std::showbase << scenario.name << " by " << path.name << " gives "
                                     << digest << ", recorded " << scenario.digest;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, RecordedDigest,
                         testing::Combine(testing::ValuesIn(scenarios()), testing::ValuesIn(paths())),
                         [](const testing::TestParamInfo<DigestCase>& row) {
                           return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
                         });

// The digest tells apart what the model tells apart, down to the sign of a
// zero, and nothing else: NaNs of either sign and any payload count alike.
TEST(StateDigest, TellsZerosApartButNoNaNs) {
  const std::vector<float> u{0.5F, 1.0F};
  const auto digestWith = [&u](float cell) { return digestOf(u, {0.25F, cell}); };
  EXPECT_NE(digestWith(0.0F), digestWith(-0.0F));
  EXPECT_NE(digestWith(kInfinity), digestWith(-kInfinity));
  EXPECT_NE(digestWith(kNaN), digestWith(kInfinity));
  EXPECT_EQ(digestWith(kNaN), digestWith(-kNaN));
  EXPECT_EQ(digestWith(kNaN), digestWith(floatOf(0x7FBFFFFFU)));
  EXPECT_EQ(digestWith(kNaN), digestWith(floatOf(0xFFC00001U)));
  // Which grid a value is in counts too.
  EXPECT_NE(digestOf({1.0F, 2.0F}, {3.0F, 4.0F}), digestOf({3.0F, 4.0F}, {1.0F, 2.0F}));
}

}  // namespace
