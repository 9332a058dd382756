# The systemd unit that runs quorlist-watch as a service: packaging/quorlist-watch.service.in,
# installed as lib/systemd/system/quorlist-watch.service under the prefix (/usr/lib/systemd/system
# in the Debian package; nothing enables it). Its ExecStart names the program where this install
# puts it, so the path is filled in when the install runs, once the prefix is known: cpack
# installs under /usr, `cmake --install --prefix DIR` under DIR.
set(QUORLIST_UNIT_SCRIPT ${PROJECT_BINARY_DIR}/InstallServiceUnit.cmake)
file(WRITE ${QUORLIST_UNIT_SCRIPT}
     "set(source [[${PROJECT_SOURCE_DIR}/packaging/quorlist-watch.service.in]])\n"
     "set(bindir [[${CMAKE_INSTALL_BINDIR}]])\n" [=[
set(QUORLIST_WATCH_PROGRAM "${CMAKE_INSTALL_PREFIX}/${bindir}/quorlist-watch")
set(unit "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/systemd/system/quorlist-watch.service")
message(STATUS "Installing: ${unit}")
configure_file("${source}" "${unit}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${unit}")
]=])
install(SCRIPT ${QUORLIST_UNIT_SCRIPT})
