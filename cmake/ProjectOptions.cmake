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
