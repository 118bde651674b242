// The four-cell lanes of the SIMD128 kernel: the vector lanes of
// step_lanes.h with a guarded reaction term of their own, written with the
// intrinsics of wasm_simd128.h. Included only by sources compiled with
// SIMD128: the kernel's and the kernel tests.
#pragma once

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <cstddef>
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
  // products natively, so the rows that hold tiny values of v take the
  // guarded path (Wasm128Lanes::maskedReaction).
  static constexpr bool kGuardsTinyProducts = true;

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
  // by a reload of the whole vector that waits on the store: made inside a
  // kernel's loop, as a guard's limits are, that cost several times the
  // rest of the group. Clang 19 folds that loop.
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
  static constexpr std::ptrdiff_t kGroupsPerPass = 2;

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
  // bits as the plain multiply, without a float multiply (see
  // findGuardedRows): every lane's product made in double and rounded once.
  // No compares and no branch: in the code the engine makes, a group's
  // branch to the double product (for the lanes between the limits of
  // Sse2Lanes::maskedReaction) costs more than the double product in every
  // group of the guarded rows, and so do the compares that would zero the
  // negligible lanes instead.
  static Reg maskedReaction(Reg vTimesU, Reg cv) { return exactProduct(vTimesU, cv); }
};

}  // namespace

#endif
