# What the target's processor is, for the core's kernels, the tests and the
# benchmarks: included by cmake/ProjectOptions.cmake and by the core itself
# (simulation/CMakeLists.txt), so that a project that builds the core with
# none of this project's settings gets the same answer.
include_guard(GLOBAL)

# The target's instruction set family, in MORVANE_X86: 64 or 32 on x86,
# empty elsewhere; the one place that decides it, for the core's kernels,
# the tests and the benchmarks (and tests/cross/cross_check.sh, from the cache).
# It comes from the toolchain file's CMAKE_SYSTEM_PROCESSOR (the build
# machine's when not cross-compiling), checked against what the compiler
# really targets: a toolchain file that leaves CMAKE_SYSTEM_PROCESSOR
# unset, or sets it wrong, would otherwise hand x86 flags to another
# architecture's compiler, or none to an x86 one.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(MORVANE_X86 64 CACHE INTERNAL "64 or 32 on x86, empty elsewhere")
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  set(MORVANE_X86 32 CACHE INTERNAL "64 or 32 on x86, empty elsewhere")
else()
  set(MORVANE_X86 "" CACHE INTERNAL "64 or 32 on x86, empty elsewhere")
endif()
include(CheckCXXSourceCompiles)
include(CheckCXXCompilerFlag)
check_cxx_source_compiles([[
#if !defined(__x86_64__) && !defined(__i386__)
#error not x86
#endif
int main() { return 0; }]] MORVANE_COMPILER_TARGETS_X86)
if(MORVANE_COMPILER_TARGETS_X86 AND NOT MORVANE_X86)
  message(FATAL_ERROR "The compiler targets x86 but CMAKE_SYSTEM_PROCESSOR is "
    "'${CMAKE_SYSTEM_PROCESSOR}'; set it in the toolchain file")
elseif(NOT MORVANE_COMPILER_TARGETS_X86 AND MORVANE_X86)
  message(FATAL_ERROR "CMAKE_SYSTEM_PROCESSOR is '${CMAKE_SYSTEM_PROCESSOR}' but the compiler does not "
    "target x86; set CMAKE_SYSTEM_PROCESSOR in the toolchain file")
endif()

# On x86, MORVANE_UNALIGNED_VECTOR_MOVES holds the assembler option that
# encodes every aligned vector move as its unaligned twin, which costs
# nothing where the address is aligned after all, or nothing where the
# assembler lacks it. A vector spilled to the stack is stored with an
# aligned move, but a 32- or 64-byte aligned stack is not guaranteed
# everywhere: the sources compiled for AVX and AVX-512F take it.
set(MORVANE_UNALIGNED_VECTOR_MOVES)
if(MORVANE_X86)
  check_cxx_compiler_flag(-Wa,-muse-unaligned-vector-move MORVANE_HAVE_UNALIGNED_VECTOR_MOVES)
  if(MORVANE_HAVE_UNALIGNED_VECTOR_MOVES)
    set(MORVANE_UNALIGNED_VECTOR_MOVES -Wa,-muse-unaligned-vector-move)
  endif()
endif()
