// What the sub-step's arithmetic costs with nothing else around it, one
// tick at a time, for each x86 vector width: the bound, and the add-pipe
// limit the bound is held to.
#pragma once

// Model operations of one cell, as the kernels perform them (step_rows.h):
// the two Laplacians (five adds and subtracts and one multiply by 2 each),
// the reaction term (two multiplies), and the two updates (four adds and
// subtracts and three multiplies for u, three and three for v).
constexpr int kAddsPerCell = 17;
constexpr int kMultipliesPerCell = 10;
// Independent chains in the add-throughput loop: enough to keep every add
// pipe busy however long an add's latency, and few enough to stay in
// registers with sixteen of them.
constexpr int kAddChains = 8;

// Performs the model operations of kSubstepsPerTick sub-steps over cells
// cells, Width at a time, on values held in registers, with the constants
// hidden from the compiler as the kernels hide them, so that it can neither
// fold an operation nor trade one kind for another. Nothing is loaded or
// stored and no value is subnormal.
// Performs kAddsPerCell independent adds per cell of the same tick, in
// kAddChains chains (rounded up to whole passes of kAddChains): the time of
// the tick's adds alone, at the machine's add throughput.
#if defined(__x86_64__) || defined(__i386__)
void computeBoundTickSse2(int cells, float f, float k, float ru, float rv);
void computeBoundTickAvx(int cells, float f, float k, float ru, float rv);
void computeBoundTickAvx512(int cells, float f, float k, float ru, float rv);
void addLimitTickSse2(int cells);
void addLimitTickAvx(int cells);
void addLimitTickAvx512(int cells);
#endif
