# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build; any report aborts.
add_library(quorlist_sanitizers INTERFACE)
if(QUORLIST_SANITIZE)
  set(flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(quorlist_sanitizers INTERFACE ${flags})
  target_link_options(quorlist_sanitizers INTERFACE ${flags})
endif()
