// The sub-step eight cells at a time with AVX. This source alone is compiled
// for AVX; the dispatcher calls it only on a CPU (and OS) that supports it.
// Eight-lane float arithmetic needs nothing beyond AVX, and FMA stays off.
#if defined(__x86_64__) || defined(__i386__)

#include "step_rows.h"

namespace {

struct Avx {
  template <typename Reg>
  static Reg opaque(Reg value) {
    __asm__("" : "+x"(value));
    return value;
  }
  static constexpr bool kGuardsTinyProducts = true;
  template <typename Mask>
  static bool any(Mask mask) {
    return __builtin_ia32_movmskps256(std::bit_cast<Float8>(mask)) != 0;
  }
};

}  // namespace

void stepAvx(const StepBlocks& blocks) { stepRows<VectorLanes<8, Avx>, FloatLanes<Avx>>(blocks); }

#endif
