# What the toolchain files for Debian's GNU cross compilers share. Each sets
# CMAKE_SYSTEM_PROCESSOR, morvane_cross_triplet (the compiler's prefix, and
# the folder under /usr where the toolchain's libraries are) and
# morvane_cross_qemu (the qemu-user program for the architecture), then
# includes this. Test programs run under qemu-user, with the cross
# toolchain's libraries as the target's root.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${morvane_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${morvane_cross_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${morvane_cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${morvane_cross_qemu} -L /usr/${morvane_cross_triplet})
