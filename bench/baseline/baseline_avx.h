// The AVX sub-step as it was before rows were swept from column 0, the
// benchmark's baseline. Needs AVX.
#pragma once

#include "step_kernels.h"

void stepBaselineAvx(const StepBlocks& blocks);
