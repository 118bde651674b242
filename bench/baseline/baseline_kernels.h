// The sub-step kernels as they were before rows were swept from column 0,
// the benchmark's baseline: each is compared with the current kernel of the
// same name. The AVX one needs AVX.
#pragma once

#include "step_kernels.h"

void stepBaselineScalar(const StepBlocks& blocks);
#if defined(__x86_64__) || defined(__i386__)
void stepBaselineSse2(const StepBlocks& blocks);
void stepBaselineAvx(const StepBlocks& blocks);
#endif
