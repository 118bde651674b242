// The sub-step four cells at a time with WebAssembly's 128-bit SIMD. A
// module either has SIMD instructions throughout or none: a browser whose
// engine does not validate them cannot load it at all, so the page loads
// this build only where the engine validates SIMD128 and the build without
// it elsewhere, and no run-time choice is needed inside a module.
#if defined(__wasm_simd128__)

#include "step_wasm.h"
#include "step_rows.h"

void stepSimd128(const StepBlocks& blocks) { stepRows<Wasm128Lanes, FloatLanes<Wasm128>>(blocks); }

#endif
