// The sub-step four cells at a time with WebAssembly's 128-bit SIMD. A
// module either has SIMD instructions throughout or none: a browser whose
// engine does not validate them cannot load it at all, so the page loads
// this build only where the engine validates SIMD128 and the build without
// it elsewhere, and no run-time choice is needed inside a module.
#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <cstring>

#include "step_rows.h"

namespace {

struct Wasm128 {
  // The engine compiles the module again for the machine it runs on, and
  // treats x * 2 as it likes whatever is written here; the barrier that
  // keeps native code's multiplies by 2 has no counterpart in WebAssembly.
  template <typename Reg>
  static Reg opaque(Reg value) {
    return value;
  }
  template <typename Bits>
  static bool any(Bits mask) {
    v128_t lanes;
    std::memcpy(&lanes, &mask, sizeof lanes);
    return wasm_v128_any_true(lanes);
  }
  // Engines on x86 make a lane-wise multiply the same instruction that is
  // slow on tiny products natively, but the guarded path measured several
  // times slower under node, in the fading phase too (docs/performance.md).
  static constexpr bool kGuardsTinyProducts = false;
};

}  // namespace

void stepSimd128(const StepBlocks& blocks) { stepRows<VectorLanes<4, Wasm128>, FloatLanes<Wasm128>>(blocks); }

#endif
