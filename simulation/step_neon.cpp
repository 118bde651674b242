// The sub-step four cells at a time with NEON, which every aarch64 CPU has,
// so no run-time choice is needed there.
#if defined(__aarch64__)

#include "step_rows.h"

namespace {

struct Neon {
  template <typename Reg>
  static Reg opaque(Reg value) {
    __asm__("" : "+w"(value));
    return value;
  }
  // aarch64 cores commonly multiply subnormals at full speed, and the
  // guarded path would only add instructions there.
  static constexpr bool kGuardsTinyProducts = false;
};

}  // namespace

void stepNeon(const StepBlocks& blocks) { stepRows<VectorLanes<4, Neon>, FloatLanes<Neon>>(blocks); }

#endif
