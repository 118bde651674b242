# The simulator itself needs only the compiler, CMake and freeglut/OpenGL.
# The tests, tools and benchmarks need more. Each of MORVANE_BUILD_TESTS,
# MORVANE_BUILD_TOOLS and MORVANE_BUILD_BENCH is AUTO by default: that part
# is built when its packages are found, and a status line names the Debian
# packages that would enable it when they are not. Set to ON, a missing
# package stops the configure with an error naming it; set to OFF, the part
# is left out without looking.

# morvane_optional_part(<OPTION> <what> <missing packages...>) decides
# <OPTION>_ENABLED from the option's value and the Debian packages found
# missing for it.
function(morvane_optional_part option what)
  set(missing ${ARGN})
  list(REMOVE_DUPLICATES missing)
  list(LENGTH missing count)
  if(count EQUAL 1)
    set(packages "package")
    set(them "it")
  else()
    set(packages "packages")
    set(them "them")
  endif()
  string(TOUPPER "${${option}}" value)
  if(value STREQUAL "AUTO")
    if(missing)
      list(JOIN missing " " names)
      message(STATUS "Not building the ${what}: install the Debian ${packages} ${names} to build them")
      set(${option}_ENABLED OFF PARENT_SCOPE)
    else()
      set(${option}_ENABLED ON PARENT_SCOPE)
    endif()
  elseif(${option})
    if(missing)
      list(JOIN missing " " names)
      message(FATAL_ERROR "${option}=${${option}} needs the Debian ${packages} ${names}; install ${them}, or set ${option}=AUTO or OFF")
    endif()
    set(${option}_ENABLED ON PARENT_SCOPE)
  else()
    set(${option}_ENABLED OFF PARENT_SCOPE)
  endif()
endfunction()

foreach(part TESTS TOOLS BENCH)
  set(MORVANE_BUILD_${part} AUTO CACHE STRING "Build the ${part} (AUTO: when their packages are found; ON; OFF)")
  set_property(CACHE MORVANE_BUILD_${part} PROPERTY STRINGS AUTO ON OFF)
endforeach()

# The libraries named below are the build machine's own packages, or, when
# cross-compiling, those of the target architecture the toolchain file names
# (freeglut3-dev:arm64), installed through multiarch.
set(arch)
if(CMAKE_CROSSCOMPILING AND DEFINED MORVANE_DEBIAN_ARCH)
  set(arch ":${MORVANE_DEBIAN_ARCH}")
endif()

# What the program itself needs; without it nothing can be built. freeglut
# brings Xlib along; the tests compare the program's -geometry parser with
# Xlib's, and the tools drive X with it.
find_package(OpenGL QUIET)
find_package(GLUT QUIET)
if(WIN32)
  # freeglut built from its own sources (freeglut_windows in scripts/lib/common.sh, or
  # MSYS2's package) installs a CMake package FreeGLUT and no library that
  # CMake's GLUT module would find.
  if(NOT GLUT_FOUND)
    find_package(FreeGLUT CONFIG QUIET)
    if(TARGET FreeGLUT::freeglut_static)
      add_library(GLUT::GLUT ALIAS FreeGLUT::freeglut_static)
    elseif(TARGET FreeGLUT::freeglut)
      add_library(GLUT::GLUT ALIAS FreeGLUT::freeglut)
    endif()
  endif()
  if(NOT OpenGL_FOUND OR NOT TARGET GLUT::GLUT)
    message(FATAL_ERROR "The simulator needs freeglut and OpenGL: build freeglut with "
                        "bash -c 'source scripts/lib/common.sh && freeglut_windows' "
                        "and pass its prefix in CMAKE_PREFIX_PATH")
  endif()
  # The tests, tools and benchmarks drive the program through X11 or need
  # Linux; under Wine the core's tests and the program are checked by
  # the Windows checks (tests/windows) instead.
  foreach(part TESTS TOOLS BENCH)
    string(TOLOWER ${part} what)
    if(MORVANE_BUILD_${part})
      message(STATUS "Not building the ${what} for Windows: the Windows checks (ctest -L windows) test the Windows build")
    endif()
    set(MORVANE_BUILD_${part}_ENABLED OFF)
  endforeach()
  return()
endif()
find_package(X11 QUIET)
if(NOT OpenGL_FOUND OR NOT GLUT_FOUND OR NOT X11_FOUND)
  message(FATAL_ERROR "The simulator needs freeglut, OpenGL and Xlib: install the Debian packages "
                      "freeglut3-dev${arch} libgl-dev${arch} libx11-dev${arch}")
endif()

# Look for each optional package once, only when some part may want it, and
# note the Debian package of each one that is missing.
set(missing_gtest)
set(missing_benchmark)
set(missing_x11)
set(missing_cairo)
set(missing_xvfb)
set(missing_gif)
if(NOT MORVANE_BUILD_TESTS STREQUAL "OFF")
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    set(missing_gtest libgtest-dev${arch})
  endif()
  # The end-to-end tests start their own X servers.
  find_program(MORVANE_XVFB Xvfb)
  if(NOT MORVANE_XVFB)
    set(missing_xvfb xvfb)
  endif()
endif()
if(NOT MORVANE_BUILD_BENCH STREQUAL "OFF")
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    set(missing_benchmark libbenchmark-dev${arch})
  endif()
endif()
if(NOT (MORVANE_BUILD_TESTS STREQUAL "OFF" AND MORVANE_BUILD_TOOLS STREQUAL "OFF"))
  # The X11 harness (tests and screenshot tool) and the pattern map (the
  # tool and its tests).
  if(NOT X11_Xtst_FOUND)
    list(APPEND missing_x11 libxtst-dev${arch})
  endif()
  find_package(PNG QUIET)
  if(NOT PNG_FOUND)
    list(APPEND missing_x11 libpng-dev${arch})
  endif()
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(CAIRO QUIET IMPORTED_TARGET cairo)
    pkg_check_modules(FONTCONFIG QUIET IMPORTED_TARGET fontconfig)
  endif()
  if(NOT PkgConfig_FOUND)
    list(APPEND missing_cairo pkg-config)
  endif()
  if(NOT CAIRO_FOUND OR NOT FONTCONFIG_FOUND)
    list(APPEND missing_cairo libcairo2-dev${arch})
  endif()
  # The animation (the tool and its tests).
  find_package(GIF QUIET)
  if(NOT GIF_FOUND)
    set(missing_gif libgif-dev${arch})
  endif()
  find_package(Threads REQUIRED)
endif()

morvane_optional_part(MORVANE_BUILD_TESTS "tests" ${missing_gtest} ${missing_xvfb} ${missing_x11} ${missing_cairo}
  ${missing_gif})
morvane_optional_part(MORVANE_BUILD_TOOLS "tools" ${missing_x11} ${missing_cairo} ${missing_gif})
morvane_optional_part(MORVANE_BUILD_BENCH "benchmarks" ${missing_benchmark})
