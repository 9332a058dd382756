# The Debian package: `cpack -G DEB` in a configured build directory gives
# quorlist_<version>_<arch>.deb with everything the install rules put under the prefix: the
# programs, their manual pages, and /usr/share/doc/quorlist with the README, the example node,
# the copyright file (packaging/copyright) and the change log (packaging/changelog), the last two
# in the formats Debian reads. `cmake --install` installs pages and change log uncompressed; only
# the package compresses them, as Debian expects.
set(QUORLIST_MAINTAINER "quorlist developers <quorlist@example.org>")
set(CPACK_PACKAGE_NAME quorlist)
set(CPACK_PACKAGE_VENDOR "quorlist developers")
set(CPACK_PACKAGE_CONTACT ${QUORLIST_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "last-callers bulletin for a dial-up bulletin board, built from its caller log")
# The extended description, one line of the control file per line here (at most 80 columns).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "quorlist is run by a dial-up bulletin board after every call. It reads the"
       "node's configuration file, walks the board's caller log of fixed 64-byte"
       "records backwards from the newest one, and writes a plain text bulletin of"
       "the recent callers for later callers to read, while it draws a 25x80 screen"
       "on the console."
       ""
       "The bulletin is exact to the byte and keeps everything written before a"
       "failure; text a caller typed is only ever shown, never obeyed."
       ""
       "quorlist-check tells the sysop beforehand, in plain words, what a run would"
       "read, what looks wrong and how the run would end, and previews the bulletin"
       "(also as an HTML page), changing no file."
       ""
       "quorlist-watch keeps the bulletins current for a board that cannot run a"
       "program after each call, such as a board in a DOS emulator: it runs a node"
       "whenever the node's files change and says in a journal how each run ended."
       "A systemd unit for it is included, not enabled."
       ""
       "The package holds the three programs, their manual pages and an example"
       "node to try them on.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORLIST_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# The dependencies are computed from the binary where dpkg-shlibdeps can do it; elsewhere the
# two libraries every build of the program links are named by hand.
find_program(QUORLIST_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUORLIST_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()

# The staging tree made as Debian expects: pages and change log compressed, the programs without
# the compiler's notes (cmake/scripts/prepare-package-tree.cmake).
set(CPACK_QUORLIST_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/scripts/prepare-package-tree.cmake)

# A cross build's package is for the target's architecture (QUORLIST_DEBIAN_ARCHITECTURE, set by
# the tool chain file), its dependencies found by cmake/scripts/cross-package-depends.cmake with
# the cross tree's libraries.
if(CMAKE_CROSSCOMPILING AND QUORLIST_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QUORLIST_DEBIAN_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_QUORLIST_CROSS_LIBRARIES ${QUORLIST_CROSS_SYSROOT}/lib)
  set(CPACK_QUORLIST_SHLIBDEPS_WORK ${PROJECT_BINARY_DIR}/cross-shlibdeps)
  list(APPEND CPACK_PRE_BUILD_SCRIPTS
       ${PROJECT_SOURCE_DIR}/cmake/scripts/cross-package-depends.cmake)
endif()

include(CPack)
