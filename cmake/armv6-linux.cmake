# Cross build for every 32-bit Raspberry Pi, from the Pi 1 and Zero (ARMv6, ARM1176) up, as
# on 32-bit Raspberry Pi OS (armhf). Debian's armhf libraries are built for ARMv7 with Thumb-2,
# which those Pis lack, and Debian has no ARMv6 hard-float ones; so Debian's armel compiler
# (g++-arm-linux-gnueabi, whose libraries are ARMv5TE) builds for ARMv6, and the programs are
# static, needing no library of the system at all. qemu-user runs them on an ARM1176:
#   cmake -S . -B build-armv6 -G Ninja --toolchain cmake/armv6-linux.cmake
set(cross_triple arm-linux-gnueabi)
set(cross_processor armv6l)
set(cross_qemu qemu-arm)
set(cross_cpu arm1176)
set(TARVICK_DEB_ARCH armhf)
set(TARVICK_TARBALL_ARCH armv6)
set(TARVICK_STATIC ON)
# ARM code, not Thumb: ARMv6 has only the first Thumb, and the libraries are ARM code too.
set(CMAKE_C_FLAGS_INIT "-march=armv6 -marm")
set(CMAKE_CXX_FLAGS_INIT "-march=armv6 -marm")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
