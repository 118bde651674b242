// Compiled by scripts/bench.sh against an earlier revision's simulation.h
// and linked with that revision's core into a module that exports only the
// functions of against_core.h. It needs of that core no more than what
// every revision since the vector kernels has: Simulation's constructor,
// step(), size, the rates and the four grids as row tables of one block;
// and for its step capped at a narrower kernel, stepWithVariant, where the
// revision has it.
#include "against_core.h"

#include <algorithm>
#include <cstddef>

#include "simulation.h"
#if __has_include("step_kernels.h")
#include <string_view>
#include <type_traits>
#include <utility>

#include "step_kernels.h"
#endif

#define MORVANE_EXPORT __attribute__((visibility("default")))

namespace {
#if __has_include("step_kernels.h")
// Revisions whose core runs step with a given kernel (stepWithVariant) can
// be capped as this one's is; earlier ones cannot.
template <typename Model>
using CappedStep = decltype(stepWithVariant(std::declval<Model&>(), std::declval<const StepVariant&>()));
template <typename Model>
concept Cappable = std::is_void_v<CappedStep<Model>>;

template <typename Model>
const void* cappedVariant(const char* widest) {
  if constexpr (Cappable<Model>) {
    const StepVariant* chosen = nullptr;
    for (const StepVariant& variant : stepVariants()) {
      if (variant.supported) {
        chosen = &variant;
      }
      if (std::string_view(variant.name) == widest) {
        return std::string_view(chosen->name) == widest ? chosen : nullptr;
      }
    }
  }
  return nullptr;
}

template <typename Model>
void stepCapped(Model& simulation, const void* variant) {
  if constexpr (Cappable<Model>) {
    stepWithVariant(simulation, *static_cast<const StepVariant*>(variant));
  }
}
#else
template <typename Model>
const void* cappedVariant(const char* /*widest*/) {
  return nullptr;
}
template <typename Model>
void stepCapped(Model& /*simulation*/, const void* /*variant*/) {}
#endif
}  // namespace

extern "C" {

MORVANE_EXPORT void* morvaneAgainstCreate() { return new Simulation; }

MORVANE_EXPORT void morvaneAgainstLoad(void* opaque, int size, float f, float k, float ru, float rv, const float* u,
                                       const float* uNext, const float* v, const float* vNext) {
  auto& simulation = *static_cast<Simulation*>(opaque);
  const auto cells = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  std::copy_n(u, cells, simulation.u[0]);
  std::copy_n(uNext, cells, simulation.uNext[0]);
  std::copy_n(v, cells, simulation.v[0]);
  std::copy_n(vNext, cells, simulation.vNext[0]);
  simulation.f = f;
  simulation.k = k;
  simulation.ru = ru;
  simulation.rv = rv;
}

MORVANE_EXPORT void morvaneAgainstStep(void* simulation) { static_cast<Simulation*>(simulation)->step(); }

MORVANE_EXPORT const void* morvaneAgainstCapped(const char* widest) { return cappedVariant<Simulation>(widest); }

MORVANE_EXPORT void morvaneAgainstStepCapped(void* simulation, const void* variant) {
  stepCapped(*static_cast<Simulation*>(simulation), variant);
}

MORVANE_EXPORT const float* morvaneAgainstU(const void* simulation) {
  return static_cast<const Simulation*>(simulation)->u[0];
}

MORVANE_EXPORT const float* morvaneAgainstV(const void* simulation) {
  return static_cast<const Simulation*>(simulation)->v[0];
}
}
