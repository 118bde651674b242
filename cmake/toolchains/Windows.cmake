# Cross-compiling for Windows with Debian's mingw-w64 compiler, for the row
# of cmake/platforms.txt named by MORVANE_PLATFORM, or the table's one
# Windows row when it is not set:
#   cmake --toolchain cmake/toolchains/Windows.cmake ...
# The POSIX thread model (the -posix compilers), because GCC 12's win32
# model has no std::mutex or std::thread, which GoogleTest uses; the
# program links its thread library statically, so it needs no DLL for it.
# Programs run under the row's emulator, Wine.
include(${CMAKE_CURRENT_LIST_DIR}/../Platforms.cmake)
morvane_platform_of_toolchain(Windows morvane_target)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${morvane_target_processor})

set(CMAKE_C_COMPILER ${morvane_target_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${morvane_target_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${morvane_target_triplet}-windres)

# freeglut built for Windows (freeglut_windows in
# scripts/lib/common.sh) is found through
# CMAKE_PREFIX_PATH, which the find root below holds too.
set(CMAKE_FIND_ROOT_PATH /usr/${morvane_target_triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${morvane_target_emulator})
