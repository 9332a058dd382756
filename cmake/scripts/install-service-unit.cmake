# Run by the install step (install(SCRIPT) of cmake/ServiceUnit.cmake): writes each of the
# watcher's systemd units from QUORLIST_UNIT_SOURCES under the prefix being installed to, the
# lines they share (QUORLIST_UNIT_SHARED_LINES) in place of @QUORLIST_WATCH_SERVICE_LINES@, and
# ExecStart naming the program where this install puts it (QUORLIST_UNIT_BINDIR under the
# prefix). Each unit is named as its source without ".in".
set(QUORLIST_WATCH_PROGRAM "${CMAKE_INSTALL_PREFIX}/${QUORLIST_UNIT_BINDIR}/quorlist-watch")
file(READ "${QUORLIST_UNIT_SHARED_LINES}" QUORLIST_WATCH_SERVICE_LINES)
string(CONFIGURE "${QUORLIST_WATCH_SERVICE_LINES}" QUORLIST_WATCH_SERVICE_LINES @ONLY)
string(STRIP "${QUORLIST_WATCH_SERVICE_LINES}" QUORLIST_WATCH_SERVICE_LINES)
foreach(source IN LISTS QUORLIST_UNIT_SOURCES)
  get_filename_component(name "${source}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  set(unit "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/systemd/system/${name}")
  message(STATUS "Installing: ${unit}")
  configure_file("${source}" "${unit}" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${unit}")
endforeach()
