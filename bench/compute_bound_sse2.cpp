// The compute bound and the add-pipe limit, 4 floats at a time, compiled for SSE2.
#if defined(__x86_64__) || defined(__i386__)
#include "compute_bound_body.h"
void computeBoundTickSse2(int cells, float f, float k, float ru, float rv) { boundTick<Float4>(cells, f, k, ru, rv); }
void addLimitTickSse2(int cells) { addTick<Float4>(cells); }
#endif
