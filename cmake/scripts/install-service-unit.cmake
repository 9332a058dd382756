# Run by the install step (install(SCRIPT) of cmake/ServiceUnit.cmake): writes the watcher's
# systemd unit from QUORLIST_UNIT_SOURCE under the prefix being installed to, with ExecStart
# naming the program where this install puts it (QUORLIST_UNIT_BINDIR under the prefix).
set(QUORLIST_WATCH_PROGRAM "${CMAKE_INSTALL_PREFIX}/${QUORLIST_UNIT_BINDIR}/quorlist-watch")
set(unit "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/systemd/system/quorlist-watch.service")
message(STATUS "Installing: ${unit}")
configure_file("${QUORLIST_UNIT_SOURCE}" "${unit}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${unit}")
