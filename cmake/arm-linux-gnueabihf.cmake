# Cross-compiling for Debian's armhf (32-bit ARM, hard float) with Debian's GNU
# cross compiler (g++-arm-linux-gnueabihf). Test programs run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(morvane_cross_triplet arm-linux-gnueabihf)
set(morvane_cross_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCrossToolchain.cmake)
