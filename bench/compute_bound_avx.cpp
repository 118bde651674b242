// The compute bound and the add-pipe limit, 8 floats at a time, compiled for AVX.
#if defined(__x86_64__) || defined(__i386__)
#include "compute_bound_body.h"
void computeBoundTickAvx(int cells, float f, float k, float ru, float rv) { boundTick<Float8>(cells, f, k, ru, rv); }
void addLimitTickAvx(int cells) { addTick<Float8>(cells); }
#endif
