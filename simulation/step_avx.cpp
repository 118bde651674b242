// The sub-step eight cells at a time with AVX. This source alone is compiled
// for AVX; the dispatcher calls it only on a CPU (and OS) that supports it.
// Eight-lane float arithmetic needs nothing beyond AVX, and FMA stays off.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "step_rows.h"

namespace {

struct AvxLanes {
  using Reg = __m256;
  static constexpr int kWidth = 8;
  static Reg load(const float* from) { return _mm256_loadu_ps(from); }
  static void store(float* to, Reg value) { _mm256_storeu_ps(to, value); }
  static Reg broadcast(float value) { return _mm256_set1_ps(value); }
  static Reg opaque(Reg value) {
    __asm__("" : "+x"(value));
    return value;
  }
};

struct AvxTag;

}  // namespace

void stepAvx(const StepBlocks& blocks) { stepRows<AvxLanes, FloatLanes<AvxTag>>(blocks); }

#endif
