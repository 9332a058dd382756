# Every target of the project links this one: the same warnings everywhere, as errors when
# QUORLIST_WERROR is on.
add_library(quorlist_warnings INTERFACE)
target_compile_options(quorlist_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                       -Wnon-virtual-dtor -Wold-style-cast -Wimplicit-fallthrough)
if(QUORLIST_WERROR)
  target_compile_options(quorlist_warnings INTERFACE -Werror)
endif()
# GCC 12 warns of overlapping copies inside the standard library's own string code when it
# inlines a short std::string assignment deep enough (at -O3 for aarch64 above all): a known
# false alarm of the GCC 12 series. It is switched off for that series alone.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(quorlist_warnings INTERFACE -Wno-restrict)
endif()
