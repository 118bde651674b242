// The 16-cell lanes of the AVX-512F kernel: the x86 lanes of step_lanes.h
// with a reaction term of their own, formed on mask registers. Included
// only by sources compiled for AVX-512F: the kernel's and a test's.
#pragma once

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <bit>

#include "step_lanes.h"
#include "step_x86.h"

namespace {

struct Avx512Lanes : VectorLanes<16, X86> {
  // The row's west and east neighbours of the group c, from the groups
  // before and after it: one valignd each, with no index register to hold
  // (a two-source permute needs one and overwrites a source). The masked
  // form with every lane set, since GCC 12 warns of an undefined source in
  // the plain one.
  static Reg shiftedWest(Reg before, Reg c) {
    return std::bit_cast<Reg>(_mm512_mask_alignr_epi32(std::bit_cast<__m512i>(c), 0xFFFF, std::bit_cast<__m512i>(c),
                                                       std::bit_cast<__m512i>(before), 15));
  }
  static Reg shiftedEast(Reg c, Reg after) {
    return std::bit_cast<Reg>(_mm512_mask_alignr_epi32(std::bit_cast<__m512i>(c), 0xFFFF, std::bit_cast<__m512i>(after),
                                                       std::bit_cast<__m512i>(c), 1));
  }
  // The reaction term (v * u) * v from its first product v * u, the same
  // bits as the plain multiply, without a multiply of normal factors whose
  // result falls below the normal range, which costs many times a normal
  // one (see findGuardedRows). A multiply under a mask computes only the
  // lanes the mask sets and copies the others from a source register, and
  // the lanes it leaves out cost nothing, whatever they hold; lanes whose
  // product rounds to 0 are left out, and get that zero from the source.
  static Reg maskedReaction(Reg vTimesU, Reg cv) {
    const __m512 v = std::bit_cast<__m512>(cv);
    const __m512 product = std::bit_cast<__m512>(vTimesU);
    const __m512i productBits = _mm512_castps_si512(product);
    const __m512i vBits = _mm512_castps_si512(v);
    const __m512i magnitude = _mm512_set1_epi32(0x7FFFFFFF);
    // (product | v) & magnitude in one instruction: at least the larger of
    // the two magnitudes, so a lane under a power of two here has both
    // factors under it. A NaN product keeps its exponent of ones, so it is
    // never small.
    const __m512i larger = _mm512_ternarylogic_epi32(productBits, vBits, magnitude, 0xA8);
    // Factors under 2^-63 may give a product under 2^-126, the normal
    // range; factors under 2^-75 a product under 2^-150, half the smallest
    // subnormal, which rounds to a zero of the product's sign.
    const __mmask16 small = _mm512_cmplt_epi32_mask(larger, _mm512_set1_epi32(std::bit_cast<int>(0x1p-63F)));
    const __mmask16 negligible = _mm512_cmplt_epi32_mask(larger, _mm512_set1_epi32(std::bit_cast<int>(0x1p-75F)));
    // (product ^ v) & sign: the sign of the product, on a zero.
    const __m512i signedZero = _mm512_ternarylogic_epi32(productBits, vBits, ~magnitude, 0x28);
    // The plain multiply where the lanes are not small, NaNs and infinities
    // with them; a zero of the right sign in the others.
    const __m512 reaction =
        _mm512_mask_mul_ps(_mm512_castsi512_ps(signedZero), static_cast<__mmask16>(~small), product, v);
    const __mmask16 inBetween = _kandn_mask16(negligible, small);
    if (inBetween == 0) {
      return std::bit_cast<Reg>(reaction);
    }
    // Products that may be subnormals other than 0: made exactly, in
    // double (exactProduct), in about a sixth of the groups while the
    // pattern fades. A branch costs less there than the conversions in
    // every group.
    return std::bit_cast<Reg>(_mm512_mask_blend_ps(
        inBetween, reaction, std::bit_cast<__m512>(exactProduct(std::bit_cast<Reg>(product), cv))));
  }

  // Whether a lane of v is not 0 and under 2^-122 in magnitude: there the
  // multiplies of the v update by u, by the rates and by 2 may have a
  // subnormal operand or result, and the group makes them otherwise
  // (prepareGroup): the first product with such lanes of v cleared where
  // that leaves the reaction term as it is (withoutTinyV), the products by
  // the rates in double. Either way gives the same bits; this decides only
  // the speed. v alone: a tiny Laplacian with no tiny v beside it is rare,
  // and testing it too cost more than it saved.
  static bool tinyV(Reg cv) { return tinyLanes(cv) != 0; }

  // v with its magnitude cleared (a zero of its own sign) in the lanes
  // where v is not 0 and under 2^-122 and u is +0 or positive and under
  // 2^46 (an unsigned compare of u's bits, which no negative number, NaN or
  // infinity passes), v itself in the others. In those lanes (v * u) * v is
  // under 2^-76 * 2^-122 in magnitude, far below half the smallest
  // subnormal, so it rounds to a zero of u's sign, +0. From the cleared v
  // the first product is a zero of v's sign, which maskedReaction, given it
  // and v, takes for negligible and turns into the zero of their two signs'
  // product, +0 as well: the term is the same, and no factor of the
  // multiply is tiny.
  static Reg withoutTinyV(Reg cv, Reg cu) {
    const __m512i vBits = _mm512_castps_si512(std::bit_cast<__m512>(cv));
    const __mmask16 cleared = _mm512_mask_cmplt_epu32_mask(
        tinyLanes(cv), _mm512_castps_si512(std::bit_cast<__m512>(cu)), _mm512_set1_epi32(std::bit_cast<int>(0x1p46F)));
    return std::bit_cast<Reg>(
        _mm512_castsi512_ps(_mm512_mask_andnot_epi32(vBits, cleared, _mm512_set1_epi32(0x7FFFFFFF), vBits)));
  }

 private:
  // The lanes where v is not 0 and under 2^-122 in magnitude.
  static __mmask16 tinyLanes(Reg cv) {
    const __m512i magnitude = _mm512_set1_epi32(0x7FFFFFFF);
    // |v| - 1 as an unsigned number is under 2^-122's bits - 1 exactly
    // where |v| is not 0 and under 2^-122.
    const __m512i limit = _mm512_set1_epi32(std::bit_cast<int>(0x1p-122F) - 1);
    const __m512i v = _mm512_sub_epi32(_mm512_and_si512(_mm512_castps_si512(std::bit_cast<__m512>(cv)), magnitude),
                                       _mm512_set1_epi32(1));
    return _mm512_cmplt_epu32_mask(v, limit);
  }
};

}  // namespace

#endif
