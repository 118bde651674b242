// What the x86 kernels give the lane types (step_lanes.h): the register
// class of the optimiser barrier, and the test of a comparison's lanes that
// the portable form of the guarded path branches on (the kernels' own lane
// types, step_sse2.h, step_avx.h and step_avx512.h, form their reaction
// terms with tests of their own). Each source that includes this gets its
// own X86 from the unnamed namespace, so the kernels compiled for SSE2, AVX
// and AVX-512F share no instantiation.
#pragma once

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <bit>

#include "step_lanes.h"

namespace {

struct X86 {
  static constexpr bool kGuardsTinyProducts = true;

  // "x" holds xmm0-15 (and their ymm and zmm forms); "v" also the upper
  // sixteen registers that AVX-512 adds, so the barrier does not confine a
  // 16-lane kernel to half its registers.
  template <typename Reg>
  static Reg opaque(Reg value) {
    if constexpr (sizeof(Reg) == sizeof(Float16)) {
      __asm__("" : "+v"(value));
    } else {
      __asm__("" : "+x"(value));
    }
    return value;
  }

  // movmskps gathers the lanes' sign bits, and a comparison sets every bit
  // of a lane that holds true; AVX-512F has no movmskps for a zmm register,
  // but vptestmd sets a mask bit for every lane that is not 0.
  template <typename Mask>
  static bool any(Mask mask) {
    if constexpr (sizeof(Mask) == sizeof(Float16)) {
      const auto lanes = std::bit_cast<__m512i>(mask);
      return _mm512_test_epi32_mask(lanes, lanes) != 0;
    } else if constexpr (sizeof(Mask) == sizeof(Float8)) {
      return __builtin_ia32_movmskps256(std::bit_cast<Float8>(mask)) != 0;
    } else {
      return __builtin_ia32_movmskps(std::bit_cast<Float4>(mask)) != 0;
    }
  }
};

}  // namespace

#endif
