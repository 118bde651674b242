// The sub-step four cells at a time with SSE2, which every x86-64 CPU has.
#if defined(__x86_64__) || defined(__i386__)

#include <emmintrin.h>

#include "step_rows.h"

namespace {

struct Sse2Lanes {
  using Reg = __m128;
  static constexpr int kWidth = 4;
  static Reg load(const float* from) { return _mm_loadu_ps(from); }
  static void store(float* to, Reg value) { _mm_storeu_ps(to, value); }
  static Reg broadcast(float value) { return _mm_set1_ps(value); }
  static Reg opaque(Reg value) {
    __asm__("" : "+x"(value));
    return value;
  }
};

struct Sse2Tag;

}  // namespace

void stepSse2(const StepBlocks& blocks) { stepRows<Sse2Lanes, FloatLanes<Sse2Tag>>(blocks); }

#endif
