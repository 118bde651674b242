// The sub-step's kernels: one per instruction set, chosen once at run time.
// Internal to the simulation core and its tests; users of Simulation include
// simulation.h only.
#pragma once

#include <span>

#include "simulation.h"

// What one sub-step reads and writes: the grid edge, the four rates and the
// four cell blocks (row 0 of each Grid), row-major with a row stride of
// size floats; and for each row, whether the kernels that have a path for
// tiny values of v (the x86 vector ones and SIMD128) take it there (see
// findGuardedRows). Either path gives the same bits; the choice only
// decides the speed.
struct StepBlocks {
  int size;
  float f;
  float k;
  float ru;
  float rv;
  const float* u;
  const float* v;
  float* uNext;
  float* vNext;
  const bool* guardedRows;  // size entries, or null for no row
};

// Writes the next state of every cell of uNext and vNext except the four
// corners: the interior from u and v, the rest of the outer ring as 0. The
// four blocks must not overlap. Any size of at least 3 is accepted.
using StepKernel = void (*)(const StepBlocks& blocks);

// On x86 CPUs a vector multiply of two normal floats whose result falls
// below the normal range, to a subnormal or to 0, takes far longer than the
// same multiply with a normal result; while the pattern spreads, the
// reaction term u·v·v is such a product in many of the groups, where v is
// on its way down to 0, and those multiplies take a large part of the
// tick (docs/performance.md has the figures). The guarded path of the
// x86 kernels computes that term without it wherever it can, and the
// AVX-512F kernel's the other products of v as well, at the price of more
// instructions per group, which pays only in rows that hold such values.
// A WebAssembly engine on x86 multiplies with the same instructions, so
// the SIMD128 kernel has a guarded path too.
//
// Marks in rows (size entries, size at least 3) the inner rows that hold
// at least kGuardedRowCells interior cells whose v is not 0 and under
// kGuardBelow in magnitude, and marks the two outer rows false. A few such
// cells cost less than guarding their row; 0, and values that become 0
// before the next scan, cost nothing. The products slow down from 2^-63
// on; v that fades freely loses a few binades a tick, so the margin
// between kGuardBelow and 2^-63 covers the ticks between two scans for
// most rows, and a row that reaches the slow values sooner runs unguarded
// until the next scan, which costs only speed.
constexpr float kGuardBelow = 0x1p-50F;
constexpr int kGuardedRowCells = 16;
constexpr int kSubstepsBetweenRowScans = 4 * kSubstepsPerTick;
void findGuardedRows(const float* v, int size, bool* rows);

void stepScalar(const StepBlocks& blocks);
#if defined(__x86_64__) || defined(__i386__)
void stepSse2(const StepBlocks& blocks);
void stepAvx(const StepBlocks& blocks);
void stepAvx512(const StepBlocks& blocks);
#elif defined(__aarch64__)
void stepNeon(const StepBlocks& blocks);
#elif defined(__wasm_simd128__)
void stepSimd128(const StepBlocks& blocks);
#endif

struct StepVariant {
  const char* name;
  StepKernel kernel;
  bool supported;  // whether this CPU can run it
  // Whether it has the guarded path, and so reads StepBlocks::guardedRows:
  // only for such a kernel does the sub-step scan for the rows.
  bool guardsRows = false;
};

// Every kernel built for this target, narrowest first; the portable scalar
// kernel is always first and always supported.
std::span<const StepVariant> stepVariants();

// The widest supported kernel; Simulation::step uses it.
const StepVariant& chosenStepVariant();
StepKernel chosenStepKernel();

// Simulation::step with the given kernel in place of the one it chooses:
// the row scan at its interval where the kernel reads the rows, the
// kernel's call and the exchange. The benchmark runs step this way with
// its kernel capped at a narrower one, as on a CPU without the wider.
void stepWithVariant(Simulation& simulation, const StepVariant& variant);
