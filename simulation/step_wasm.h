// The four-cell lanes of the SIMD128 kernel: the vector lanes of
// step_lanes.h with a guarded reaction term of their own, written with the
// intrinsics of wasm_simd128.h. The kernel does not take it (Wasm128), but
// the tests hold it to the plain multiplies, so that it stays ready for an
// engine where it pays. Included only by sources compiled with SIMD128: the
// kernel's and the kernel tests.
#pragma once

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <cstring>

#include "step_lanes.h"

namespace {

// A vector type's bits as the intrinsics' v128_t and back; memcpy, which
// the compiler makes nothing at all (std::bit_cast is missing from
// Emscripten 3.1.6's libc++).
template <typename To, typename From>
To sameBits(From value) {
  static_assert(sizeof(To) == sizeof(From));
  To bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct Wasm128 {
  // Engines on x86 multiply with the same instruction that is slow on tiny
  // products natively, but the guarded path below measured no faster than
  // the plain one under node (docs/performance.md), so the kernel takes
  // every row by the plain path and Simulation::step makes no row scan.
  static constexpr bool kGuardsTinyProducts = false;

  // Clang turns x * 2 into x + x, and the adds are the scarce operations
  // (step_rows.h); the engine keeps a multiply as written. A copy through
  // a volatile local hides the value from Clang, at the price of a store
  // and a load: the kernel makes its constants once a sub-step, not in its
  // loop, so only its set-up pays them.
  template <typename Reg>
  static Reg opaque(Reg value) {
    volatile Reg copy = value;
    return copy;
  }
  // One splat. Clang 14 (Emscripten 3.1.6) keeps the lane-by-lane loop of
  // VectorLanes::broadcast as a loop of stores to the stack, each followed
  // by a reload of the whole vector that waits on the store: where the
  // guarded path makes its constants, inside the kernel's loop, that cost
  // several times the rest of the group. Clang 19 folds that loop.
  static Float4 broadcast(float value) { return Float4{value, value, value, value}; }
  template <typename Bits>
  static bool any(Bits mask) {
    return wasm_v128_any_true(sameBits<v128_t>(mask));
  }
};

struct Wasm128Lanes : VectorLanes<4, Wasm128> {
  // V8 on x86-64 keeps some of the 16 vector registers for itself, and the
  // pipelined span (step_rows.h) spilled there.
  static constexpr bool kPipelinesGroups = false;

  // a * b lane by lane, rounded as the float multiply rounds, made in
  // double: exact there, and rounded once to float. Two lanes at a time,
  // by the instructions that convert the low half of a register and back;
  // written with them, Clang keeps the double multiplies, where it folds
  // the four-lane conversions of VectorLanes::exactProduct back into the
  // float multiply, the slow one on tiny products.
  static Reg exactProduct(Reg a, Reg b) {
    const auto x = sameBits<v128_t>(a);
    const auto y = sameBits<v128_t>(b);
    const v128_t low =
        wasm_f32x4_demote_f64x2_zero(wasm_f64x2_mul(wasm_f64x2_promote_low_f32x4(x), wasm_f64x2_promote_low_f32x4(y)));
    const v128_t high = wasm_f32x4_demote_f64x2_zero(
        wasm_f64x2_mul(wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(x, x, 2, 3, 2, 3)),
                       wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(y, y, 2, 3, 2, 3))));
    return sameBits<Reg>(wasm_i32x4_shuffle(low, high, 0, 1, 4, 5));
  }

  // The reaction term (v * u) * v from its first product v * u, the same
  // bits as the plain multiply, without a multiply of normal factors whose
  // result falls below the normal range (see findGuardedRows).
  static Reg maskedReaction(Reg vTimesU, Reg cv) {
    const auto product = sameBits<v128_t>(vTimesU);
    const auto v = sameBits<v128_t>(cv);
    const v128_t magnitude = wasm_i32x4_splat(0x7FFFFFFF);
    // (product | v) & magnitude is at least the larger of the two
    // magnitudes, so a lane under a power of two here has both factors
    // under it; a NaN keeps its exponent of ones and is never small.
    const v128_t larger = wasm_v128_and(wasm_v128_or(product, v), magnitude);
    // Factors under 2^-63 may give a product under 2^-126, the normal
    // range; factors under 2^-75 a product under 2^-150, half the smallest
    // subnormal, which rounds to a zero of the product's sign.
    const v128_t small = wasm_i32x4_lt(larger, wasm_i32x4_splat(__builtin_bit_cast(int, 0x1p-63F)));
    const v128_t negligible = wasm_i32x4_lt(larger, wasm_i32x4_splat(__builtin_bit_cast(int, 0x1p-75F)));
    // In the small lanes the first factor is made a zero of its own sign,
    // so that the multiply is not a slow one and gives the zero of the
    // product's sign; the others keep the plain multiply, NaNs and
    // infinities with them.
    const v128_t reaction = wasm_f32x4_mul(wasm_v128_andnot(product, wasm_v128_and(small, magnitude)), v);
    const v128_t inBetween = wasm_v128_andnot(small, negligible);
    if (!wasm_v128_any_true(inBetween)) {
      return sameBits<Reg>(reaction);
    }
    // Products that may be subnormals other than 0: made exactly, in
    // double, in a small share of the groups while the pattern fades.
    return sameBits<Reg>(wasm_v128_bitselect(sameBits<v128_t>(exactProduct(vTimesU, cv)), reaction, inBetween));
  }
};

}  // namespace

#endif
