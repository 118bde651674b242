# Cross-compiling for Debian's riscv64 (64-bit RISC-V) with Debian's GNU
# cross compiler (g++-riscv64-linux-gnu). Test programs run under qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(morvane_cross_triplet riscv64-linux-gnu)
set(morvane_cross_qemu qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCrossToolchain.cmake)
