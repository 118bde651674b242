// The sub-step sixteen cells at a time with AVX-512F. This source alone is
// compiled for AVX-512F; the dispatcher calls it only where the CPU has it
// and the operating system saves the zmm and mask registers. Sixteen-lane
// float arithmetic, lane shifts and mask registers need nothing beyond
// AVX-512F, and no multiply and add are fused.
#if defined(__x86_64__) || defined(__i386__)

#include "step_avx512.h"
#include "step_rows.h"

void stepAvx512(const StepBlocks& blocks) { stepRows<Avx512Lanes, FloatLanes<X86>>(blocks); }

#endif
