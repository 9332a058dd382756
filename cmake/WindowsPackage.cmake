# The Windows zip: `cpack` in a configured Windows build directory gives
# quorlist-<version>-windows-x64.zip (or -windows-x86.zip) holding one folder of that name with
# the programs (quorlist.exe, quorlist-check.exe, quorlist-watch.exe), the Windows sysop's
# README.TXT, the license, each manual page as plain text (quorlist.txt, quorlist-check.txt,
# quorlist-watch.txt) and the example node in EXAMPLE\ with a batch file, RUNNODE.BAT, that
# runs quorlist on it and shows the bulletin.
# Text made here has CR LF line ends, as Windows programs expect.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QUORLIST_WINDOWS_ARCHITECTURE x64)
else()
  set(QUORLIST_WINDOWS_ARCHITECTURE x86)
endif()

find_program(QUORLIST_GROFF groff)
if(NOT QUORLIST_GROFF)
  message(WARNING "no groff: the zip will hold no manual pages as text")
endif()
set(QUORLIST_WINDOWS_TREE ${PROJECT_BINARY_DIR}/windows-package)

# The manual page NAME.1 as plain text (cmake/scripts/page-as-text.cmake).
set(QUORLIST_PAGE_AS_TEXT ${PROJECT_SOURCE_DIR}/cmake/scripts/page-as-text.cmake)

function(quorlist_install_windows_program name)
  install(TARGETS ${name} RUNTIME DESTINATION .)
  if(NOT QUORLIST_GROFF)
    return()
  endif()
  set(page ${PROJECT_SOURCE_DIR}/docs/${name}.1)
  set(text ${QUORLIST_WINDOWS_TREE}/${name}.txt)
  add_custom_command(OUTPUT ${text}
                     COMMAND ${CMAKE_COMMAND} -Dgroff=${QUORLIST_GROFF} -Dpage=${page}
                             -Dtext=${text} -P ${QUORLIST_PAGE_AS_TEXT}
                     DEPENDS ${page} ${QUORLIST_PAGE_AS_TEXT} VERBATIM)
  add_custom_target(${name}-page-text ALL DEPENDS ${text})
  install(FILES ${text} DESTINATION .)
endfunction()

# Text for the Windows reader: the file SOURCE of the source tree (kept with LF line ends, as
# every file there) as NAME in the package's tree, with CR LF line ends, made again when SOURCE
# changes.
function(quorlist_windows_text source name)
  set(path ${PROJECT_SOURCE_DIR}/${source})
  file(READ ${path} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${QUORLIST_WINDOWS_TREE}/${name} "${content}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
endfunction()

# The Windows sysop's read-me, the license, and the example node's batch file: what a board's
# batch file does after a call on node 1, then the bulletin shown until a key is pressed.
quorlist_windows_text(packaging/windows/README.TXT README.TXT)
quorlist_windows_text(packaging/windows/RUNNODE.BAT RUNNODE.BAT)
install(FILES ${QUORLIST_WINDOWS_TREE}/README.TXT DESTINATION .)
quorlist_windows_text(LICENSE LICENSE.txt)
install(FILES ${QUORLIST_WINDOWS_TREE}/LICENSE.txt DESTINATION .)
install(FILES examples/CALL1.CFG examples/CALLERS.LOG examples/HEADER.TXT
              ${QUORLIST_WINDOWS_TREE}/RUNNODE.BAT DESTINATION EXAMPLE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorlist)
set(CPACK_PACKAGE_VENDOR "quorlist developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quorlist-${PROJECT_VERSION}-windows-${QUORLIST_WINDOWS_ARCHITECTURE})
set(CPACK_STRIP_FILES ON)
include(CPack)
