# The hardening a distribution expects of a program it ships: position-independent executables,
# the relocations made read-only after start-up (full RELRO), stack protection, and the checked
# forms of the C library's string and memory functions. Fortification needs the optimiser, so
# it applies to the optimised build types only; a sanitizer build leaves it out, as it would
# hide the faults the sanitizers look for.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_library(quorlist_hardening INTERFACE)
if(QUORLIST_HARDEN)
  target_compile_options(quorlist_hardening INTERFACE -fstack-protector-strong)
  if(WIN32)
    # A Windows program: loaded at a random address, its data never run as code; the stack
    # protector's and the fortified calls' checks come from libssp, linked in whole.
    target_link_options(quorlist_hardening INTERFACE -fstack-protector-strong -Wl,--dynamicbase
                        -Wl,--nxcompat)
  else()
    target_link_options(quorlist_hardening INTERFACE -Wl,-z,relro -Wl,-z,now)
  endif()
  if(NOT QUORLIST_SANITIZE)
    set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    target_compile_options(quorlist_hardening INTERFACE
                           $<${optimised}:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  endif()
endif()
