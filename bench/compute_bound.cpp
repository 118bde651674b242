// The compute bound of a tick: the sub-step's single-precision operations
// for the same number of cells, eight at a time with AVX, on values that
// stay in registers. Nothing is loaded or stored and no value is subnormal,
// so this is what the arithmetic alone costs; a kernel's distance from it is
// what memory, the ring and the underflowing products add.
#if defined(__x86_64__) || defined(__i386__)

#include "compute_bound.h"

#include <immintrin.h>

#include "simulation.h"

namespace {

// Passes values through an empty instruction, so the compiler must assume
// they change on every iteration and cannot hoist the work out of the loop.
template <typename... Regs>
inline void churn(Regs&... values) {
  (..., [](__m256& value) { __asm__ volatile("" : "+x"(value)); }(values));
}

}  // namespace

void computeBoundTick(int cells, float f, float k, float ru, float rv) {
  const __m256 two = _mm256_set1_ps(2.0F);
  const __m256 one = _mm256_set1_ps(1.0F);
  const __m256 timeStep = _mm256_set1_ps(kTimeStep);
  const __m256 feed = _mm256_set1_ps(f);
  const __m256 diffusionU = _mm256_set1_ps(ru);
  const __m256 diffusionV = _mm256_set1_ps(rv);
  const __m256 killPlusFeed = _mm256_set1_ps(k + f);
  __m256 cu = _mm256_set1_ps(0.5F);
  __m256 cv = _mm256_set1_ps(0.25F);
  __m256 north = _mm256_set1_ps(0.4F);
  __m256 south = _mm256_set1_ps(0.3F);
  __m256 west = _mm256_set1_ps(0.2F);
  __m256 east = _mm256_set1_ps(0.1F);
  const int groups = kSubstepsPerTick * ((cells + 7) / 8);
  for (int g = 0; g < groups; ++g) {
    churn(cu, cv, north, south, west, east);
    // The same operations as a kernel's group of eight cells, in the same
    // order; the neighbours of u and v come from the same four registers.
    const __m256 reaction = _mm256_mul_ps(_mm256_mul_ps(cv, cu), cv);
    const __m256 twoCu = _mm256_mul_ps(two, cu);
    const __m256 lu = _mm256_add_ps(_mm256_add_ps(_mm256_sub_ps(north, twoCu), south),
                                    _mm256_add_ps(_mm256_sub_ps(west, twoCu), east));
    __m256 nextU = _mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(lu, diffusionU), reaction),
                                                             _mm256_mul_ps(_mm256_sub_ps(one, cu), feed)),
                                               timeStep),
                                 cu);
    const __m256 twoCv = _mm256_mul_ps(two, cv);
    const __m256 lv = _mm256_add_ps(_mm256_add_ps(_mm256_sub_ps(north, twoCv), south),
                                    _mm256_add_ps(_mm256_sub_ps(west, twoCv), east));
    __m256 nextV = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(lv, diffusionV), reaction),
                                                             _mm256_mul_ps(killPlusFeed, cv)),
                                               timeStep),
                                 cv);
    churn(nextU, nextV);
  }
}

#endif
