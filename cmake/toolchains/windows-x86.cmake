# Windows on x86 (32-bit), run here under wine with its 32-bit half (Debian's wine32).
set(CMAKE_SYSTEM_PROCESSOR X86)
set(QUORLIST_MINGW_TRIPLE i686-w64-mingw32)
set(QUORLIST_WINE_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/windows-common.cmake)
