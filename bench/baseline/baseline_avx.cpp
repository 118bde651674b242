// The baseline AVX kernel: the earlier body with AVX intrinsics, compiled
// for AVX alone; the benchmark runs it only where the CPU has AVX.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "baseline_kernels.h"
#include "baseline_rows.h"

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

void stepBaselineAvx(const StepBlocks& blocks) { baseline::stepRows<AvxLanes, baseline::FloatLanes<AvxTag>>(blocks); }

#endif
