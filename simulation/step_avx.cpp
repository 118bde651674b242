// The sub-step eight cells at a time with AVX. This source alone is compiled
// for AVX; the dispatcher calls it only on a CPU (and OS) that supports it.
// Eight-lane float arithmetic, compares and vtestps need nothing beyond
// AVX, and FMA stays off.
#if defined(__x86_64__) || defined(__i386__)

#include "step_avx.h"
#include "step_rows.h"

void stepAvx(const StepBlocks& blocks) { stepRows<AvxLanes, FloatLanes<X86>>(blocks); }

#endif
