// The baseline SSE2 kernel: the earlier body with SSE2 intrinsics.
#if defined(__x86_64__) || defined(__i386__)

#include <emmintrin.h>

#include "baseline_kernels.h"
#include "baseline_rows.h"

namespace {

struct Sse2Lanes {
  using Reg = __m128;
  static constexpr int kWidth = 4;
  // Unaligned, because groups start at column 1 and also read the cells one to either side.
  static Reg load(const float* from) { return _mm_loadu_ps(from); }
  static void store(float* to, Reg value) { _mm_storeu_ps(to, value); }
  static Reg broadcast(float value) { return _mm_set1_ps(value); }
  static Reg opaque(Reg value) {
    // Emits no instruction, but the compiler must assume the register changed.
    __asm__("" : "+x"(value));
    return value;
  }
};

struct Sse2Tag;

}  // namespace

void stepBaselineSse2(const StepBlocks& blocks) {
  // A grid of size 8 updates columns 1 to 4, then 3 to 6.
  baseline::stepRows<Sse2Lanes, baseline::FloatLanes<Sse2Tag>>(blocks);
}

#endif
