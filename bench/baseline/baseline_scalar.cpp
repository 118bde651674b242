// The baseline portable kernel: the earlier body over plain floats.
#include "baseline_kernels.h"
#include "baseline_rows.h"

namespace {
struct ScalarTag;
}  // namespace

void stepBaselineScalar(const StepBlocks& blocks) {
  baseline::stepRows<baseline::FloatLanes<ScalarTag>, baseline::FloatLanes<ScalarTag>>(blocks);
}
