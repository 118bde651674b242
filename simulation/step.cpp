#include <array>
#include <cmath>
#include <utility>

#include "simulation.h"
#include "step_kernels.h"
#include "step_rows.h"

namespace {
struct ScalarTag;
}  // namespace

// Plain C++, for every CPU; the compiler may vectorise it for the baseline
// instruction set, which keeps each operation as written.
void stepScalar(const StepBlocks& blocks) { stepRows<FloatLanes<ScalarTag>, FloatLanes<ScalarTag>>(blocks); }

std::span<const StepVariant> stepVariants() {
#if defined(__x86_64__) || defined(__i386__)
  // Needed before __builtin_cpu_supports when this runs from a static
  // constructor, ahead of the runtime's own initialisation. The runtime
  // (libgcc, which GCC and Clang link here, and Clang's compiler-rt alike)
  // reports AVX and AVX-512F only where the operating system saves their
  // state: XCR0's SSE and AVX bits (1, 2), and for AVX-512F the opmask and
  // zmm bits too (5, 6, 7). A CPU that has the instructions under an OS
  // that does not save those registers would lose them on a context switch.
  __builtin_cpu_init();
  static const std::array variants{
      StepVariant{"scalar", stepScalar, true, false},
      StepVariant{"sse2", stepSse2, static_cast<bool>(__builtin_cpu_supports("sse2")), true},
      StepVariant{"avx", stepAvx, static_cast<bool>(__builtin_cpu_supports("avx")), true},
      StepVariant{"avx512", stepAvx512, static_cast<bool>(__builtin_cpu_supports("avx512f")), true},
  };
#elif defined(__aarch64__)
  static const std::array variants{
      StepVariant{"scalar", stepScalar, true, false},
      StepVariant{"neon", stepNeon, true, false},
  };
#elif defined(__wasm_simd128__)
  // This module loads only where the engine validates SIMD128 (step_wasm.cpp).
  static const std::array variants{
      StepVariant{"scalar", stepScalar, true, false},
      StepVariant{"simd128", stepSimd128, true, true},
  };
#else
  static const std::array variants{StepVariant{"scalar", stepScalar, true, false}};
#endif
  return variants;
}

const StepVariant& chosenStepVariant() {
  const StepVariant* widest = &stepVariants().front();
  for (const StepVariant& variant : stepVariants()) {
    if (variant.supported) {
      widest = &variant;
    }
  }
  return *widest;
}

StepKernel chosenStepKernel() { return chosenStepVariant().kernel; }

void findGuardedRows(const float* v, int size, bool* rows) {
  rows[0] = false;
  rows[size - 1] = false;
  for (int i = 1; i < size - 1; ++i) {
    const float* row = v + static_cast<std::ptrdiff_t>(i) * size;
    // Counted without a branch, so that the loop vectorises; NaN compares
    // false.
    int tiny = 0;
    for (int j = 1; j < size - 1; ++j) {
      const float magnitude = std::fabs(row[j]);
      tiny += static_cast<int>(magnitude > 0.0F) & static_cast<int>(magnitude < kGuardBelow);
    }
    rows[i] = tiny >= kGuardedRowCells;
  }
}

void stepWithVariant(Simulation& simulation, const StepVariant& variant) {
  const bool* rows = nullptr;
  if (variant.guardsRows) {
    // The scan costs a small part of a tick, so it is made once in a few
    // ticks, and only for a kernel that reads it.
    if (simulation.substepsUntilRowScan == 0) {
      findGuardedRows(simulation.v[0], simulation.size, simulation.guardedRows.data());
      simulation.substepsUntilRowScan = kSubstepsBetweenRowScans;
    }
    --simulation.substepsUntilRowScan;
    rows = simulation.guardedRows.data();
  }
  // Reads only u and v and writes only uNext and vNext, so the order in
  // which a kernel visits the cells does not change the result.
  variant.kernel(StepBlocks{simulation.size, simulation.f, simulation.k, simulation.ru, simulation.rv, simulation.u[0],
                            simulation.v[0], simulation.uNext[0], simulation.vNext[0], rows});
  // Double buffering by exchange of the row-table pointers.
  std::swap(simulation.u, simulation.uNext);
  std::swap(simulation.v, simulation.vNext);
}

void Simulation::step() {
  // Chosen once, on the first sub-step; from then on one indirect call.
  static const StepVariant& chosen = chosenStepVariant();
  stepWithVariant(*this, chosen);
}
