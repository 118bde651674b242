// The sub-step's arithmetic for one tick with every value in registers.
#pragma once

// Performs the operations of kSubstepsPerTick sub-steps over cells cells,
// eight at a time, with the given rates; needs AVX.
void computeBoundTick(int cells, float f, float k, float ru, float rv);
