// The sub-step four cells at a time with SSE2, which every x86-64 CPU has.
#if defined(__x86_64__) || defined(__i386__)

#include "step_sse2.h"
#include "step_rows.h"

void stepSse2(const StepBlocks& blocks) { stepRows<Sse2Lanes, FloatLanes<X86>>(blocks); }

#endif
