# The systemd unit that runs quorlist-watch as a service: packaging/quorlist-watch.service.in,
# installed as lib/systemd/system/quorlist-watch.service under the prefix (/usr/lib/systemd/system
# in the Debian package; nothing enables it). Its ExecStart names the program where this install
# puts it, so the path is filled in when the install runs, once the prefix is known (cpack
# installs under /usr, `cmake --install --prefix DIR` under DIR), by
# cmake/scripts/install-service-unit.cmake.
install(CODE "set(QUORLIST_UNIT_SOURCE [[${PROJECT_SOURCE_DIR}/packaging/quorlist-watch.service.in]])
set(QUORLIST_UNIT_BINDIR [[${CMAKE_INSTALL_BINDIR}]])")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/scripts/install-service-unit.cmake)
