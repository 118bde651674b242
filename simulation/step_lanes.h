// The lane types the sub-step's body is written over: a float for the
// portable kernel, a GCC vector of floats for the others. Arithmetic with
// + - * on these vector types is lane-wise single precision, the same
// operations as on a float, and the compiler turns it into the target's
// instructions: SSE2, AVX or AVX-512F on x86-64, NEON on aarch64. What
// differs by architecture comes with the target type (step_x86.h for x86,
// step_neon.cpp for NEON): the register class of opaque, and on x86 the
// lane test of the guarded path.
//
// Included only by the kernel sources and the kernel tests. Each
// instantiates these templates with a type of its own unnamed namespace, so
// every instantiation stays inside the source compiled for its instruction
// set and the linker can never hand one to a caller on a CPU without it.
#pragma once

#include <cstring>

template <typename Tag>
struct FloatLanes {
  using Reg = float;
  static constexpr int kWidth = 1;
  static float load(const float* from) { return *from; }
  static void store(float* to, float value) { *to = value; }
  static float broadcast(float value) { return value; }
  static float opaque(float value) { return value; }
  // One cell at a time there is no guarded path.
  static constexpr bool kGuardsTinyProducts = false;
};

// GCC takes the vector attribute in a typedef, and only of a type that is
// not a template parameter's.
// NOLINTBEGIN(modernize-use-using)
typedef float Float4 __attribute__((vector_size(16)));
typedef float Float8 __attribute__((vector_size(32)));
typedef float Float16 __attribute__((vector_size(64)));
typedef double Double4 __attribute__((vector_size(32)));
typedef double Double8 __attribute__((vector_size(64)));
typedef double Double16 __attribute__((vector_size(128)));
// NOLINTEND(modernize-use-using)

template <int Width>
struct VectorOf;
template <>
struct VectorOf<4> {
  using Reg = Float4;
  using Wide = Double4;
};
template <>
struct VectorOf<8> {
  using Reg = Float8;
  using Wide = Double8;
};
template <>
struct VectorOf<16> {
  using Reg = Float16;
  using Wide = Double16;
};

// Width floats in one register. Target::opaque passes a register through
// an empty assembler statement, which hides its value from the optimiser.
// Where Target::kGuardsTinyProducts, the kernel has the guarded path for
// tiny values of v (step_kernels.h), and Target::any tells whether any lane
// of a comparison's result is set.
template <int Width, typename Target>
struct VectorLanes {
  static constexpr int kWidth = Width;
  static constexpr bool kGuardsTinyProducts = Target::kGuardsTinyProducts;
  using Reg = typename VectorOf<Width>::Reg;

  // memcpy is how a vector is loaded from and stored to any float address;
  // the compiler makes each one a single load or store.
  static Reg load(const float* from) {
    Reg value;
    std::memcpy(&value, from, sizeof value);
    return value;
  }
  static void store(float* to, Reg value) { std::memcpy(to, &value, sizeof value); }
  // Lane by lane, which GCC makes one broadcast: adding the value to a zero
  // vector instead would turn -0 into +0. A target may broadcast by its
  // own means where its compiler keeps such a loop as stores and a reload.
  static Reg broadcast(float value) {
    if constexpr (requires { Target::broadcast(value); }) {
      return Target::broadcast(value);
    } else {
      Reg lanes{};
      for (int lane = 0; lane < Width; ++lane) {
        lanes[lane] = value;
      }
      return lanes;
    }
  }
  static Reg opaque(Reg value) { return Target::opaque(value); }

  // The lanes' bit patterns, as the comparisons of Reg give them: a lane
  // that holds true has every bit set. Copied with memcpy, which the
  // compiler makes a plain register move; std::bit_cast is missing from
  // some standard libraries (libc++ 13, Emscripten 3.1.6's).
  using Bits = decltype(Reg{} < Reg{});
  static Bits bits(Reg value) {
    Bits lanes;
    std::memcpy(&lanes, &value, sizeof lanes);
    return lanes;
  }
  static Reg fromBits(Bits value) {
    Reg lanes;
    std::memcpy(&lanes, &value, sizeof lanes);
    return lanes;
  }
  static bool any(Bits mask) { return Target::any(mask); }

  // a * b lane by lane, rounded as the float multiply rounds, without a
  // float multiply: the product of two floats is exact in double (24 + 24
  // significant bits fit in 53, and the exponent range is far wider), so
  // the one rounding back to float is the float product, subnormals, zeros,
  // infinities and NaNs included. It takes several instructions, but with
  // GCC none of them is a float multiply, so none is slow on tiny values;
  // Clang folds the whole back into the float multiply, which is as exact
  // but no faster.
  static Reg exactProduct(Reg a, Reg b) {
    using Wide = typename VectorOf<Width>::Wide;
    return __builtin_convertvector(__builtin_convertvector(a, Wide) * __builtin_convertvector(b, Wide), Reg);
  }
  // The same with b a float already widened to double, once for every lane
  // (a rate): the product is exact either way, and the order of its two
  // factors decides nothing.
  static Reg exactProduct(Reg a, double b) {
    using Wide = typename VectorOf<Width>::Wide;
    return __builtin_convertvector(__builtin_convertvector(a, Wide) * b, Reg);
  }
};
