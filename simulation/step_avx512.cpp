// The sub-step sixteen cells at a time with AVX-512F. This source alone is
// compiled for AVX-512F; the dispatcher calls it only where the CPU has it
// and the operating system saves the zmm and mask registers. Sixteen-lane
// float arithmetic, the compares into mask registers and the blends need
// nothing beyond AVX-512F, and no multiply and add are fused.
#if defined(__x86_64__) || defined(__i386__)

#include "step_rows.h"
#include "step_x86.h"

void stepAvx512(const StepBlocks& blocks) { stepRows<VectorLanes<16, X86>, FloatLanes<X86>>(blocks); }

#endif
