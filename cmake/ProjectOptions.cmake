# Compiler settings shared by every target of the project, in one place.

option(MORVANE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(MORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  message(FATAL_ERROR "Morvane builds with GCC or Clang; found ${CMAKE_CXX_COMPILER_ID}")
endif()

# The floating-point flags the model's exactness needs are not set here:
# the core's targets require them of whoever links them
# (simulation/CMakeLists.txt, morvane_exact_float).

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
if(MORVANE_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

if(MORVANE_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitizers})
  add_link_options(${sanitizers})
endif()

# The target's instruction set family (MORVANE_X86) and the assembler's
# unaligned-move option, decided in one place that the core also includes.
include(${CMAKE_CURRENT_LIST_DIR}/TargetProcessor.cmake)

if(WIN32)
  # Windows aligns the stack to 16 bytes only, and GCC does not realign it
  # for the 32-byte vector spills of the AVX kernel: an aligned move to such
  # a slot faults. Debian's mingw compiler is patched to emit unaligned moves
  # there; other builds of GCC are not, so every source gets the option, and
  # a configure without it stops. The Windows checks (tests/windows) read the
  # exe for aligned stack moves.
  if(MORVANE_X86 AND NOT MORVANE_UNALIGNED_VECTOR_MOVES)
    message(FATAL_ERROR "The assembler lacks -muse-unaligned-vector-move (GNU binutils 2.38 or later): "
                        "the AVX kernel would fault on Windows' 16-byte stack alignment")
  endif()
  add_compile_options(${MORVANE_UNALIGNED_VECTOR_MOVES})
  # Every program stands alone: the C and C++ runtimes and the thread
  # library linked in, so that it needs no DLL beyond Windows' own; and no
  # link time in the header, so the same sources give the same bytes.
  add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
endif()
