// The sub-step four cells at a time with SSE2, which every x86-64 CPU has.
#if defined(__x86_64__) || defined(__i386__)

#include "step_rows.h"
#include "step_x86.h"

void stepSse2(const StepBlocks& blocks) { stepRows<VectorLanes<4, X86>, FloatLanes<X86>>(blocks); }

#endif
