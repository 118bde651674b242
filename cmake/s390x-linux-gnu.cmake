# Cross-compiling for Debian's s390x (IBM Z, big-endian) with Debian's GNU
# cross compiler (g++-s390x-linux-gnu). Test programs run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(morvane_cross_triplet s390x-linux-gnu)
set(morvane_cross_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCrossToolchain.cmake)
