# How the project's GoogleTest programs are made and registered, and the
# core's test sources: one place for the native build (tests/CMakeLists.txt)
# and the cross and Windows builds of the core (tests/cross/CMakeLists.txt).
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/Platforms.cmake)

set(morvane_tests_dir ${CMAKE_CURRENT_LIST_DIR})

# GoogleTest built from Debian's sources by this project (the cross, Windows
# and browser builds; natively it is Debian's own library): its code is the
# harness, not what is tested, and at -O1 it compiles in half the time it
# takes at the build's -O3, where it was the longest compile of the build.
# The tests and the core keep their flags.
foreach(gtest_target gtest gtest_main)
  if(TARGET ${gtest_target})
    get_target_property(imported ${gtest_target} IMPORTED)
    if(NOT imported)
      target_compile_options(${gtest_target} PRIVATE -O1)
    endif()
  endif()
endforeach()

# Matchers and checks that several test files share, and GoogleTest's main.
if(NOT TARGET test_support)
  add_library(test_support INTERFACE)
  target_include_directories(test_support INTERFACE ${morvane_tests_dir}/support)
  target_link_libraries(test_support INTERFACE GTest::gtest_main)
endif()

# The core's tests, which every build of the core runs. The long runs of the
# whole program's sub-step against the reference are apart: the kernel
# tests compare every kernel with the reference, and the digest tests run
# Simulation::step through fixed scenarios, so a build where time is short
# (under qemu) may leave them out.
set(MORVANE_CORE_TEST_SOURCES
  ${morvane_tests_dir}/simulation/global_test.cpp
  ${morvane_tests_dir}/simulation/reset_test.cpp
  ${morvane_tests_dir}/simulation/step_test.cpp
  ${morvane_tests_dir}/simulation/erase_test.cpp
  ${morvane_tests_dir}/simulation/step_kernels_test.cpp
  ${morvane_tests_dir}/simulation/digest_test.cpp
  ${morvane_tests_dir}/simulation/guarded_reaction_avx.cpp
  ${morvane_tests_dir}/simulation/guarded_reaction_avx512.cpp)
set(MORVANE_REFERENCE_TEST_SOURCES ${morvane_tests_dir}/simulation/reference_test.cpp)
# The 8- and 16-lane guarded reaction terms are AVX and AVX-512F code, like
# the kernels they come from (simulation/CMakeLists.txt); the tests call
# them only where the CPU runs those kernels, and elsewhere they compile to
# nothing.
if(MORVANE_X86)
  set_source_files_properties(${morvane_tests_dir}/simulation/guarded_reaction_avx.cpp
    PROPERTIES COMPILE_OPTIONS -mavx)
  set_source_files_properties(${morvane_tests_dir}/simulation/guarded_reaction_avx512.cpp
    PROPERTIES COMPILE_OPTIONS -mavx512f)
endif()

# The target's row of cmake/platforms.txt: the toolchain file's
# (MORVANE_PLATFORM), or natively the row of this system and processor.
if(MORVANE_PLATFORM)
  morvane_platform(${MORVANE_PLATFORM} morvane_tested)
else()
  morvane_platform_names(morvane_tested_name system ${CMAKE_SYSTEM_NAME} processor ${CMAKE_SYSTEM_PROCESSOR})
  if(morvane_tested_name)
    list(GET morvane_tested_name 0 morvane_tested_name)
    morvane_platform(${morvane_tested_name} morvane_tested)
  endif()
endif()
# What the core's tests compare the kernels built with
# (StepKernels.BuiltKernelsAreThePlatformTablesOwn).
set(MORVANE_CORE_TEST_ENVIRONMENT)
if(morvane_tested_FOUND)
  list(JOIN morvane_tested_kernels "," kernels)
  set(MORVANE_CORE_TEST_ENVIRONMENT ENVIRONMENT MORVANE_EXPECTED_KERNELS=${kernels})
endif()

# morvane_add_gtest(<target> LABEL <label> SOURCES <file>...
#                   [LIBRARIES <library>...] [TEST_PREFIX <prefix>]
#                   [PROPERTIES <property> <value>...])
# makes the test program <target> from the sources, with GoogleTest's main
# and the shared matchers, and registers each of its tests with ctest under
# the label (and the prefix), with the properties given. The tests are
# listed by running the program once it is built, through the emulator
# when cross-compiling, which takes longer.
function(morvane_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL;TEST_PREFIX" "SOURCES;LIBRARIES;PROPERTIES")
  if(NOT arg_LABEL OR NOT arg_SOURCES)
    message(FATAL_ERROR "morvane_add_gtest(${target}) needs a LABEL and SOURCES")
  endif()
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} test_support)
  set(discovery_timeout 60)
  if(CMAKE_CROSSCOMPILING)
    set(discovery_timeout 120)
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${arg_TEST_PREFIX}" DISCOVERY_TIMEOUT ${discovery_timeout}
    PROPERTIES LABELS ${arg_LABEL} ${arg_PROPERTIES})
endfunction()
