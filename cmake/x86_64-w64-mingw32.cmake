# Cross-compiling for 64-bit Windows with Debian's mingw-w64 compiler
# (g++-mingw-w64-x86-64-posix). The POSIX thread model, because GCC 12's
# win32 model has no std::mutex or std::thread, which GoogleTest uses; the
# program links its thread library statically, so it needs no DLL for it.
# Programs run under Wine (wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# freeglut built for Windows (scripts/freeglut-windows.sh) is found through
# CMAKE_PREFIX_PATH, which the find root below holds too.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
