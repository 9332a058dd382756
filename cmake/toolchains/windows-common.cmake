# Shared by the Windows toolchain files: Debian's mingw-w64 cross compilers (the POSIX thread
# model, for std::thread), a static runtime so that no DLL has to travel beside the program, and
# wine as the emulator that lets ctest run the Windows test programs on this machine. The
# including file sets QUORLIST_MINGW_TRIPLE and QUORLIST_WINE_NAMES first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QUORLIST_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORLIST_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORLIST_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUORLIST_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# wine keeps its Windows installation (the prefix) inside the build directory and says nothing
# of its own, so that test runs are quiet and leave the rest of the machine alone.
find_program(QUORLIST_WINE NAMES ${QUORLIST_WINE_NAMES} PATHS /usr/lib/wine NO_CACHE)
if(QUORLIST_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
                                    ${QUORLIST_WINE})
endif()
