# A single-configuration build with no build type would compile without
# optimisation, and the simulator would then spend most of each tick in the
# unvectorised sub-step. Default to Release, and say so.
get_property(morvane_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT morvane_multi_config AND NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type: Release, RelWithDebInfo, Debug or MinSizeRel" FORCE)
  message(STATUS "No build type given: building Release (optimised); set CMAKE_BUILD_TYPE for another")
endif()
