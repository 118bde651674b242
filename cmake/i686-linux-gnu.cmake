# Cross-compiling for Debian's i386 (32-bit x86) with Debian's GNU
# cross compiler (g++-i686-linux-gnu). Test programs run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(morvane_cross_triplet i686-linux-gnu)
set(morvane_cross_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCrossToolchain.cmake)
