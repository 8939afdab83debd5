# Cross build for 32-bit ARM with hardware floating point, as on 32-bit Raspberry Pi OS.
# Debian's g++-arm-linux-gnueabihf compiles; qemu-user runs the programs and the tests:
#   cmake -S . -B build-armhf -G Ninja --toolchain cmake/arm-linux-gnueabihf.cmake
set(cross_triple arm-linux-gnueabihf)
set(cross_processor armv7l)
set(cross_qemu qemu-arm)
set(TARVICK_DEB_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
