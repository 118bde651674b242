// The sub-step as anyone would write it, for the compiler to vectorise for
// the machine it is built on: the peer the kernels must beat.
#pragma once

// One sub-step over row-major size x size blocks that do not overlap:
// the interior of uNext and vNext from u and v, the outer ring but the
// corners as 0.
void plainPeerStep(int size, float f, float k, float ru, float rv, const float* u, const float* v, float* uNext,
                   float* vNext);
