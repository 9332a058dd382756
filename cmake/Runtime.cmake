# The C++ runtime (libstdc++ and libgcc) linked into the programs instead of loaded when they
# start. Loading and starting the shared C++ runtime costs about as much as starting a small C
# program at all, and a run on a typical node takes little more than its start. The C library
# stays shared, and only the shared libraries the program calls into are named as needed: the
# maths library that the compiler adds for the C++ runtime is not, so it is not loaded at the
# start. A sanitizer build keeps the shared runtime, which the sanitizers expect.
# Each function and each piece of data is compiled into a section of its own, and the programs
# are linked with only the sections they use: what a program never calls (the other programs'
# parts of the one library, the runtime's unused parts) is neither loaded nor bound to the C
# library when it starts.
option(QUORLIST_STATIC_CXX_RUNTIME "Link the C++ runtime into the programs (Linux)" ON)

add_library(quorlist_runtime INTERFACE)
if(QUORLIST_STATIC_CXX_RUNTIME AND NOT QUORLIST_SANITIZE AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_link_options(quorlist_runtime INTERFACE -static-libstdc++ -static-libgcc -Wl,--as-needed
                      -Wl,--gc-sections)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()
