// The compute bound and the add-pipe limit, 16 floats at a time, compiled for AVX-512F.
#if defined(__x86_64__) || defined(__i386__)
#include "compute_bound_body.h"
void computeBoundTickAvx512(int cells, float f, float k, float ru, float rv) {
  boundTick<Float16>(cells, f, k, ru, rv);
}
void addLimitTickAvx512(int cells) { addTick<Float16>(cells); }
#endif
