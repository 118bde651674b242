# Cross-compiling for 64-bit ARM Linux (Debian's arm64) with Debian's GNU
# cross compiler, g++-aarch64-linux-gnu. Two kinds of target libraries are
# found:
# - the arm64 packages installed through multiarch (freeglut3-dev:arm64,
#   libgl-dev:arm64, libx11-dev:arm64, pkgconf:arm64, after
#   dpkg --add-architecture arm64) under /usr/lib/aarch64-linux-gnu and
#   /usr/include/aarch64-linux-gnu: what the program needs;
# - the cross toolchain's own /usr/aarch64-linux-gnu, which is enough for
#   the simulation core and its tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# The multiarch directory name, and the Debian architecture that the
# configure names missing packages for and CPack packages for.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(MORVANE_DEBIAN_ARCH arm64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Under the root "/", CMAKE_LIBRARY_ARCHITECTURE leads the searches to
# /usr/lib/aarch64-linux-gnu and /usr/include/aarch64-linux-gnu; the build
# machine's own /usr/lib/x86_64-linux-gnu is never searched. Programs are
# the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config for the target (pkgconf:arm64) reads the arm64 .pc files only;
# the build machine's would hand out its own library paths.
if(EXISTS /usr/bin/aarch64-linux-gnu-pkg-config)
  set(PKG_CONFIG_EXECUTABLE /usr/bin/aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the target")
endif()

# Test programs run under qemu-user. With the multiarch arm64 C library
# installed, they run with it alone ("/" as the target's root: its loader,
# libc and libGL together). The cross toolchain's loader must not be mixed
# with the multiarch libraries: Mesa's first thread then never starts. Where
# only the cross toolchain is installed, its libraries are the root.
if(EXISTS /usr/lib/aarch64-linux-gnu/libc.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
endif()
