# Cross-compiling for Linux with Debian's GNU cross compilers
# (g++-TRIPLET), for the row of cmake/platforms.txt named by
# MORVANE_PLATFORM:
#   cmake --toolchain cmake/toolchains/Linux.cmake -DMORVANE_PLATFORM=arm64 ...
# Two kinds of target libraries are found:
# - the target's packages installed through multiarch (freeglut3-dev:arm64
#   and the others of the row's libraries, after dpkg --add-architecture)
#   under /usr/lib/MULTIARCH and /usr/include/MULTIARCH: what the program
#   needs;
# - the cross toolchain's own /usr/TRIPLET, which is enough for the
#   simulation core and its tests.
include(${CMAKE_CURRENT_LIST_DIR}/../Platforms.cmake)
morvane_platform_of_toolchain(Linux morvane_target)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${morvane_target_processor})
# The Debian architecture that the configure names missing packages for and
# CPack packages for.
set(MORVANE_DEBIAN_ARCH ${morvane_target_debian})

set(CMAKE_C_COMPILER ${morvane_target_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${morvane_target_triplet}-g++)

# The multiarch directory name, which Debian's GCC knows (for i386 it is not
# the triplet). Under the root "/", it leads the searches to
# /usr/lib/MULTIARCH and /usr/include/MULTIARCH; the build machine's own
# libraries are never searched. Programs are the build machine's.
execute_process(COMMAND ${morvane_target_triplet}-gcc -print-multiarch
  OUTPUT_VARIABLE morvane_target_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET RESULT_VARIABLE morvane_target_status)
if(morvane_target_status EQUAL 0 AND morvane_target_multiarch)
  set(CMAKE_LIBRARY_ARCHITECTURE ${morvane_target_multiarch})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${morvane_target_triplet} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config for the target (pkgconf:ARCH) reads the target's .pc files
# only; the build machine's would hand out its own library paths.
if(EXISTS /usr/bin/${morvane_target_triplet}-pkg-config)
  set(PKG_CONFIG_EXECUTABLE /usr/bin/${morvane_target_triplet}-pkg-config CACHE FILEPATH "pkg-config for the target")
endif()

# Test programs run under the row's emulator, qemu-user. With the target's
# multiarch C library installed, they run with it alone ("/" as the
# target's root: its loader, libc and libGL together). The cross
# toolchain's loader must not be mixed with the multiarch libraries: Mesa's
# first thread then never starts. Where only the cross toolchain is
# installed, its libraries are the root.
#
# Where the build machine's processor runs the target's code itself (the
# row's native-on), the tests run on it, a hundred times faster than
# emulated and on a real processor's instructions, through the cross
# toolchain's own loader and libraries; the emulator stays for the CPU
# models the program must refuse on (MORVANE_TARGET_EMULATOR -cpu MODEL).
if(morvane_target_multiarch AND EXISTS /usr/lib/${morvane_target_multiarch}/libc.so.6)
  set(MORVANE_TARGET_EMULATOR ${morvane_target_emulator} -L /)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVANE_TARGET_EMULATOR})
else()
  set(MORVANE_TARGET_EMULATOR ${morvane_target_emulator} -L /usr/${morvane_target_triplet})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVANE_TARGET_EMULATOR})
  file(GLOB morvane_target_loader /usr/${morvane_target_triplet}/lib/ld-linux*.so.*)
  if(CMAKE_HOST_SYSTEM_PROCESSOR IN_LIST morvane_target_native_on AND morvane_target_loader)
    list(GET morvane_target_loader 0 morvane_target_loader)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${morvane_target_loader} --library-path /usr/${morvane_target_triplet}/lib)
  endif()
endif()
