# The systemd units that run quorlist-watch as a service, installed under the prefix in
# lib/systemd/system (/usr/lib/systemd/system in the Debian package; nothing enables them):
# quorlist-watch.service for one board (packaging/quorlist-watch.service.in) and the template
# quorlist-watch@.service for several, one instance a board (packaging/quorlist-watch@.service.in).
# Both take the lines they share, the ExecStart and the service's limits, from
# packaging/quorlist-watch-service.in. The ExecStart names the program where this install puts
# it, so the units are written when the install runs, once the prefix is known (cpack installs
# under /usr, `cmake --install --prefix DIR` under DIR), by cmake/scripts/install-service-unit.cmake.
install(CODE "set(QUORLIST_UNIT_SOURCES [[${PROJECT_SOURCE_DIR}/packaging/quorlist-watch.service.in;${PROJECT_SOURCE_DIR}/packaging/quorlist-watch@.service.in]])
set(QUORLIST_UNIT_SHARED_LINES [[${PROJECT_SOURCE_DIR}/packaging/quorlist-watch-service.in]])
set(QUORLIST_UNIT_BINDIR [[${CMAKE_INSTALL_BINDIR}]])")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/scripts/install-service-unit.cmake)
