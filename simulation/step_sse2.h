// The 4-cell lanes of the SSE2 kernel: the x86 lanes of step_lanes.h with a
// reaction term of their own for the guarded path, formed as the AVX
// kernel's is (step_avx.h) with SSE2's compares, and-andnot and movmskps.
// Included only by sources compiled for SSE2: the kernel's and the tests'.
#pragma once

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <bit>

#include "step_lanes.h"
#include "step_x86.h"

namespace {

struct Sse2Lanes : VectorLanes<4, X86> {
  // The reaction term (v * u) * v from its first product v * u, the same
  // bits as the plain multiply; see AvxLanes::maskedReaction.
  static Reg maskedReaction(Reg vTimesU, Reg cv) {
    const __m128 v = std::bit_cast<__m128>(cv);
    const __m128 product = std::bit_cast<__m128>(vTimesU);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 larger = _mm_and_ps(_mm_or_ps(product, v), magnitude);
    const __m128 small = _mm_cmplt_ps(larger, _mm_set1_ps(0x1p-63F));
    const __m128 negligible = _mm_cmplt_ps(larger, _mm_set1_ps(0x1p-75F));
    const __m128 reaction = _mm_mul_ps(_mm_andnot_ps(_mm_and_ps(small, magnitude), product), v);
    if (_mm_movemask_ps(_mm_andnot_ps(negligible, small)) == 0) {
      return std::bit_cast<Reg>(reaction);
    }
    return exactProduct(vTimesU, cv);
  }
};

}  // namespace

#endif
