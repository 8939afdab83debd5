# Cross build for 64-bit ARM, as on 64-bit Raspberry Pi OS. Debian's g++-aarch64-linux-gnu
# compiles; qemu-user runs the programs and the tests on the oldest CPU of a 64-bit Pi, the
# Cortex-A53 of the Pi 3 and Zero 2 W, so an instruction newer than ARMv8.0 fails a test:
#   cmake -S . -B build-arm64 -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake
set(cross_triple aarch64-linux-gnu)
set(cross_processor aarch64)
set(cross_qemu qemu-aarch64)
set(cross_cpu cortex-a53)
set(TARVICK_DEB_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
