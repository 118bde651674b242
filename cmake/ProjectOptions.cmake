# Compiler settings shared by every target of the project, in one place.

option(MORVANE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(MORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  message(FATAL_ERROR "Morvane builds with GCC or Clang; found ${CMAKE_CXX_COMPILER_ID}")
endif()

# The model is defined by single-precision roundings in a fixed order. GCC
# and Clang contract a*b+c into one fused multiply-add (a single rounding)
# by default wherever the target has FMA, which changes the results; forbid
# it everywhere, and never use -ffast-math.
add_compile_options(-ffp-contract=off)

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
if(MORVANE_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

if(MORVANE_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitizers})
  add_link_options(${sanitizers})
endif()
