# Windows on x86-64 (64-bit), run here under wine64.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(QUORLIST_MINGW_TRIPLE x86_64-w64-mingw32)
set(QUORLIST_WINE_NAMES wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/windows-common.cmake)
