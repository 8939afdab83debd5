# Cross build for s390x: the big-endian machine that stands in for every other one.
# Debian's g++-s390x-linux-gnu compiles; qemu-user runs the programs and the tests:
#   cmake -S . -B build-s390x -G Ninja --toolchain cmake/s390x-linux-gnu.cmake
set(cross_triple s390x-linux-gnu)
set(cross_processor s390x)
set(cross_qemu qemu-s390x)
set(TARVICK_DEB_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
