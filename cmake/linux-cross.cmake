# The common part of the Linux cross toolchain files: each sets cross_triple (Debian's name of
# the target, which names its compiler and its root under /usr), cross_processor, cross_qemu
# (the qemu-user program for it), cross_cpu (the CPU qemu stands for, if not its newest) and
# TARVICK_DEB_ARCH (the Debian architecture of the package cpack makes there), then includes
# this.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cross_processor})
set(CMAKE_C_COMPILER ${cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${cross_qemu})
if(cross_cpu)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${cross_cpu})
endif()
# A static program loads no library, so qemu is not told where the target's libraries are:
# a program that still asked for one would fail.
if(NOT TARVICK_STATIC)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -L /usr/${cross_triple})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
