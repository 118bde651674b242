// What the x86 kernels give the lane types (step_lanes.h): the register
// class of the optimiser barrier, and the test of a comparison's lanes that
// the guarded path branches on. Each source that includes this gets its
// own X86 from the unnamed namespace, so the kernels compiled for SSE2 and
// for AVX share no instantiation.
#pragma once

#if defined(__x86_64__) || defined(__i386__)

#include <bit>

#include "step_lanes.h"

namespace {

struct X86 {
  static constexpr bool kGuardsTinyProducts = true;

  template <typename Reg>
  static Reg opaque(Reg value) {
    __asm__("" : "+x"(value));
    return value;
  }

  // movmskps gathers the lanes' sign bits, and a comparison sets every bit
  // of a lane that holds true.
  template <typename Mask>
  static bool any(Mask mask) {
    if constexpr (sizeof(Mask) == sizeof(Float8)) {
      return __builtin_ia32_movmskps256(std::bit_cast<Float8>(mask)) != 0;
    } else {
      return __builtin_ia32_movmskps(std::bit_cast<Float4>(mask)) != 0;
    }
  }
};

}  // namespace

#endif
