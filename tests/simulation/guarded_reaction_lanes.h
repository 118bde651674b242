// The guarded reaction term of the kernels that need instruction-set flags
// of their own, each built in its own source with them.
#pragma once

// Eight lanes of u and v in, eight reaction terms out; needs AVX.
void guardedReactionAvx(const float* u, const float* v, float* reaction);
// Sixteen lanes of u and v in, sixteen reaction terms out; needs AVX-512F.
void guardedReactionAvx512(const float* u, const float* v, float* reaction);
