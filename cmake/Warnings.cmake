# Every target of the project links this one: the same warnings everywhere, as errors when
# QUORLIST_WERROR is on.
add_library(quorlist_warnings INTERFACE)
target_compile_options(quorlist_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                       -Wnon-virtual-dtor -Wold-style-cast -Wimplicit-fallthrough)
if(QUORLIST_WERROR)
  target_compile_options(quorlist_warnings INTERFACE -Werror)
endif()
