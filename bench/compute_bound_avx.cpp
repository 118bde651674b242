// The compute bound and the add-pipe limit, 8 floats at a time; this source
// alone is compiled for the instruction set they need.
#if defined(__x86_64__) || defined(__i386__)

#include "compute_bound_body.h"

namespace {
// GCC takes the vector attribute in a typedef only.
typedef float Lanes __attribute__((vector_size(32)));  // NOLINT(modernize-use-using)
}  // namespace

void computeBoundTickAvx(int cells, float f, float k, float ru, float rv) { boundTick<Lanes>(cells, f, k, ru, rv); }
void addLimitTickAvx(int cells) { addTick<Lanes>(cells); }

#endif
