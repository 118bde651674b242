// The sub-step eight cells at a time with AVX. This source alone is compiled
// for AVX; the dispatcher calls it only on a CPU (and OS) that supports it.
// Eight-lane float arithmetic needs nothing beyond AVX, and FMA stays off.
#if defined(__x86_64__) || defined(__i386__)

#include "step_rows.h"
#include "step_x86.h"

void stepAvx(const StepBlocks& blocks) { stepRows<VectorLanes<8, X86>, FloatLanes<X86>>(blocks); }

#endif
