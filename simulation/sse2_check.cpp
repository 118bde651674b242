// On 32-bit x86 the core is built for SSE2 arithmetic: x87 keeps a chain of
// operations in 80-bit registers and rounds only what it stores, so the
// model's single-precision roundings would not hold there. A CPU without
// SSE2 (Debian's i686 baseline allows one) would stop on an illegal
// instruction somewhere in the first code built that way; this check tells
// the user instead. It runs as a constructor of the highest priority a
// program may use, so before every C++ static initialiser of the program,
// the global Simulation's included; and this source alone is compiled
// without SSE, so the check itself runs on any x86 CPU. The core's link
// interface names morvaneRequireSse2, which brings this object into every
// program that links the core.
#if defined(__i386__)

#include <cpuid.h>

#include <cstdio>
#include <cstdlib>

// The priority goes with the first declaration: GCC drops a priority that
// only the definition gives when an earlier declaration had none.
extern "C" __attribute__((constructor(101))) void morvaneRequireSse2();

void morvaneRequireSse2() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  // CPUID leaf 1 reports SSE2 in bit 26 of EDX; a CPU without CPUID, or
  // without leaf 1, has no SSE2 either.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (edx & bit_SSE2) == 0) {
    std::fputs("error: this processor lacks SSE2, which Morvane needs on 32-bit x86 (a Pentium 4 or later)\n", stderr);
    // Nothing else of the program has run yet, so there is nothing to
    // unwind or flush (stderr is unbuffered).
    std::_Exit(1);
  }
}

#endif
