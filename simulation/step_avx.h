// The 8-cell lanes of the AVX kernel: the x86 lanes of step_lanes.h with a
// reaction term of their own for the guarded path. AVX has neither mask
// registers nor 256-bit integer compares, so it is formed with float
// compares, and-andnot and vtestps. Included only by sources compiled for
// AVX: the kernel's and a test's.
#pragma once

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <bit>

#include "step_lanes.h"
#include "step_x86.h"

namespace {

struct AvxLanes : VectorLanes<8, X86> {
  // The reaction term (v * u) * v from its first product v * u, the same
  // bits as the plain multiply, without a multiply of normal factors whose
  // result falls below the normal range, which costs many times a normal
  // one (see findGuardedRows). Without a masked multiply, the lanes whose
  // product rounds to 0 have their first factor made a zero of its own
  // sign, which times v is that zero, and a multiply by a zero is not slow.
  static Reg maskedReaction(Reg vTimesU, Reg cv) {
    const __m256 v = std::bit_cast<__m256>(cv);
    const __m256 product = std::bit_cast<__m256>(vTimesU);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    // (product | v) & magnitude: at least the larger of the two
    // magnitudes, so a lane under a power of two here has both factors
    // under it. Compared as a float: where the or reads as a NaN or an
    // infinity it is over every limit as an integer too, and so is a NaN
    // product.
    const __m256 larger = _mm256_and_ps(_mm256_or_ps(product, v), magnitude);
    // Factors under 2^-63 may give a product under 2^-126, the normal
    // range; factors under 2^-75 a product under 2^-150, half the smallest
    // subnormal, which rounds to a zero of the product's sign.
    const __m256 small = _mm256_cmp_ps(larger, _mm256_set1_ps(0x1p-63F), _CMP_LT_OQ);
    const __m256 negligible = _mm256_cmp_ps(larger, _mm256_set1_ps(0x1p-75F), _CMP_LT_OQ);
    // The plain multiply where the lanes are not small, NaNs and infinities
    // with them; a zero of the right sign in the others.
    const __m256 reaction = _mm256_mul_ps(_mm256_andnot_ps(_mm256_and_ps(small, magnitude), product), v);
    // vtestps: whether no lane is small but not negligible, from the sign
    // bits, which a compare sets with the rest of a true lane.
    if (_mm256_testc_ps(negligible, small) != 0) {
      return std::bit_cast<Reg>(reaction);
    }
    // Products that may be subnormals other than 0: the whole group made
    // exactly, in double (exactProduct), which is every lane's product.
    return exactProduct(vTimesU, cv);
  }
};

}  // namespace

#endif
