# Cross-compiling for Debian's ppc64el (64-bit POWER, little-endian) with Debian's GNU
# cross compiler (g++-powerpc64le-linux-gnu). Test programs run under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(morvane_cross_triplet powerpc64le-linux-gnu)
set(morvane_cross_qemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCrossToolchain.cmake)
