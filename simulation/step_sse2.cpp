// The sub-step four cells at a time with SSE2, which every x86-64 CPU has.
#if defined(__x86_64__) || defined(__i386__)

#include "step_rows.h"

namespace {

struct Sse2 {
  template <typename Reg>
  static Reg opaque(Reg value) {
    __asm__("" : "+x"(value));
    return value;
  }
  static constexpr bool kGuardsTinyProducts = true;
  template <typename Mask>
  static bool any(Mask mask) {
    return __builtin_ia32_movmskps(std::bit_cast<Float4>(mask)) != 0;
  }
};

}  // namespace

void stepSse2(const StepBlocks& blocks) { stepRows<VectorLanes<4, Sse2>, FloatLanes<Sse2>>(blocks); }

#endif
