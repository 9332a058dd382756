# Run by cpack on its staging tree after the install step (CPACK_PRE_BUILD_SCRIPTS of
# cmake/Packaging.cmake): Debian installs manual pages and change logs compressed with gzip -9n
# (no name, no time stamp, so the package is reproducible), and programs stripped of the sections
# that only say which compiler built them. The install step has already stripped the symbols
# (CPACK_STRIP_FILES); CPACK_QUORLIST_STRIP names the build's strip.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man*/*.[1-9]")
file(GLOB_RECURSE changelogs "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/*/changelog")
foreach(file IN LISTS pages changelogs)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n failed on ${file}")
  endif()
endforeach()
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_QUORLIST_STRIP}" --remove-section=.comment
                          --remove-section=.note "${program}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip failed on ${program}")
  endif()
endforeach()
