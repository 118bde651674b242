// The sub-step's kernels: one per instruction set, chosen once at run time.
// Internal to the simulation core and its tests; users of Simulation include
// simulation.h only.
#pragma once

#include <span>

// What one sub-step reads and writes: the grid edge, the four rates and the
// four cell blocks (row 0 of each Grid), row-major with a row stride of
// size floats.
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
};

// Writes the next state of every cell of uNext and vNext except the four
// corners: the interior from u and v, the rest of the outer ring as 0. The
// four blocks must not overlap. Any size of at least 3 is accepted.
using StepKernel = void (*)(const StepBlocks& blocks);

void stepScalar(const StepBlocks& blocks);
#if defined(__x86_64__) || defined(__i386__)
void stepSse2(const StepBlocks& blocks);
void stepAvx(const StepBlocks& blocks);
#elif defined(__aarch64__)
void stepNeon(const StepBlocks& blocks);
#endif

struct StepVariant {
  const char* name;
  StepKernel kernel;
  bool supported;  // whether this CPU can run it
};

// Every kernel built for this target, narrowest first; the portable scalar
// kernel is always first and always supported.
std::span<const StepVariant> stepVariants();

// The widest supported kernel; Simulation::step uses it.
StepKernel chosenStepKernel();
