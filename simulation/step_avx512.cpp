// The sub-step sixteen cells at a time with AVX-512F. This source alone is
// compiled for AVX-512F; the dispatcher calls it only where the CPU has it
// and the operating system saves the zmm and mask registers. Sixteen-lane
// float arithmetic and lane shifts need nothing beyond AVX-512F, and no
// multiply and add are fused.
#if defined(__x86_64__) || defined(__i386__)

#include "step_rows.h"
#include "step_x86.h"

namespace {
// Without the guarded path: with the neighbours along a row shifted in
// (laplacian), the 16-lane kernel measured faster with every row on its
// plain path (docs/performance.md).
struct X86Plain : X86 {
  static constexpr bool kGuardsTinyProducts = false;
};
}  // namespace

void stepAvx512(const StepBlocks& blocks) { stepRows<VectorLanes<16, X86Plain>, FloatLanes<X86Plain>>(blocks); }

#endif
