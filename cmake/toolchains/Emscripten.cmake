# Cross-compiling for the browser (WebAssembly) with Debian's emscripten
# package, 3.1.6 on Debian 12 and 3.1.69 on Debian 13, for the row of
# cmake/platforms.txt named by MORVANE_PLATFORM, or the table's one
# Emscripten row when it is not set:
#   cmake -S web --toolchain cmake/toolchains/Emscripten.cmake ...
# Test programs run under the row's emulator, node. Emscripten's own
# platform file does the rest; this file sets what it gets wrong or leaves
# to the caller here.
include(${CMAKE_CURRENT_LIST_DIR}/../Platforms.cmake)
morvane_platform_of_toolchain(Emscripten morvane_target)

# Emscripten's platform file calls every target "x86" unless told
# otherwise, which the core's processor check rightly refuses.
set(EMSCRIPTEN_SYSTEM_PROCESSOR ${morvane_target_processor})

# Debian installs Emscripten's sources under /usr/share/emscripten, with
# /usr/bin/emcc a wrapper that runs them.
find_file(MORVANE_EMSCRIPTEN_PLATFORM Emscripten.cmake
  PATHS /usr/share/emscripten/cmake/Modules/Platform /usr/lib/emscripten/cmake/Modules/Platform
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT MORVANE_EMSCRIPTEN_PLATFORM)
  message(FATAL_ERROR "Emscripten's CMake platform file was not found; install the Debian package emscripten")
endif()

# The test programs are linked for node alone and compile their module
# synchronously (web/CMakeLists.txt), so no flag of node's is needed to run
# them. Set before the platform file,
# which would otherwise pick node without flags for the same.
find_program(MORVANE_NODE NAMES ${morvane_target_emulator} NO_CMAKE_FIND_ROOT_PATH)
if(NOT MORVANE_NODE)
  message(FATAL_ERROR "${morvane_target_emulator} runs the WebAssembly tests; "
    "install the Debian package ${morvane_target_emulator_packages}")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVANE_NODE})

include(${MORVANE_EMSCRIPTEN_PLATFORM})
# The platform file sets it from EMSCRIPTEN_SYSTEM_PROCESSOR; said again so
# that the line reads as in every other toolchain file.
set(CMAKE_SYSTEM_PROCESSOR ${morvane_target_processor})

# Debian's emcc runs its JavaScript optimiser under node with Debian's
# acorn, which node finds only through NODE_PATH; the compiler and the
# linker are started with it, since the environment of the configure does
# not reach the build.
set(morvane_build_env)
if(EXISTS /usr/share/nodejs/acorn)
  set(morvane_node_path /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    string(APPEND morvane_node_path ":$ENV{NODE_PATH}")
  endif()
  list(APPEND morvane_build_env NODE_PATH=${morvane_node_path})
endif()
# A compiler launcher given in the environment (the compiler cache of
# scripts/test.sh) runs after that. ccache knows a compiler by the size and
# time of its file, and em++ is a wrapper script that stays the same when
# emscripten's Python or the LLVM it runs changes: ccache is told instead
# what em++ -v says (emscripten's and clang's versions) with the size and
# time of emcc.py and of that clang.
if(NOT "$ENV{CMAKE_CXX_COMPILER_LAUNCHER}" STREQUAL "")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -v OUTPUT_VARIABLE morvane_em_version
    ERROR_VARIABLE morvane_em_version RESULT_VARIABLE morvane_em_status)
  if(NOT morvane_em_status EQUAL 0 OR NOT morvane_em_version MATCHES "InstalledDir: ([^\n]*)")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} -v failed:\n${morvane_em_version}")
  endif()
  set(morvane_em_identity "${morvane_em_version}")
  foreach(file ${EMSCRIPTEN_ROOT_PATH}/emcc.py ${CMAKE_MATCH_1}/clang)
    file(REAL_PATH ${file} file)
    file(SIZE ${file} size)
    file(TIMESTAMP ${file} time "%s" UTC)
    string(APPEND morvane_em_identity "${file} ${size} ${time}\n")
  endforeach()
  string(SHA256 morvane_em_identity "${morvane_em_identity}")
  list(APPEND morvane_build_env CCACHE_COMPILERCHECK=string:${morvane_em_identity})
endif()
if(morvane_build_env)
  foreach(language C CXX)
    set(CMAKE_${language}_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${morvane_build_env}
      $ENV{CMAKE_${language}_COMPILER_LAUNCHER})
    set(CMAKE_${language}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env ${morvane_build_env})
  endforeach()
endif()
