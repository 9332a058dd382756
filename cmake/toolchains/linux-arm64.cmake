# Cross build for Linux on arm64 with Debian's aarch64-linux-gnu tool chain (package
# g++-aarch64-linux-gnu). Programs built here run on this machine under qemu-user
# (package qemu-user), which ctest uses to run the unit tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUORLIST_CROSS_SYSROOT /usr/aarch64-linux-gnu)
# The architecture of the Debian package (cmake/Packaging.cmake).
set(QUORLIST_DEBIAN_ARCHITECTURE arm64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers come from the cross tree only; programs (cmake, python3) from the host.
set(CMAKE_FIND_ROOT_PATH ${QUORLIST_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;${QUORLIST_CROSS_SYSROOT})
endif()
