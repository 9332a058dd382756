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

# Debian installs manual pages and change logs compressed with gzip -9n (no name, no time
# stamp, so the package is reproducible), and programs stripped of the sections that only say
# which compiler built them. cpack runs this script on its staging tree after the install step,
# which has already stripped the symbols (CPACK_STRIP_FILES).
set(QUORLIST_PACKAGE_TREE_SCRIPT ${PROJECT_BINARY_DIR}/PreparePackageTree.cmake)
file(WRITE ${QUORLIST_PACKAGE_TREE_SCRIPT} "set(strip [[${CMAKE_STRIP}]])\n" [=[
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
  execute_process(COMMAND "${strip}" --remove-section=.comment --remove-section=.note "${program}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip failed on ${program}")
  endif()
endforeach()
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${QUORLIST_PACKAGE_TREE_SCRIPT})

# A cross build's package is for the target's architecture (QUORLIST_DEBIAN_ARCHITECTURE, set by
# the tool chain file). dpkg-shlibdeps cannot find the target's libraries by itself, so this
# script runs it on the staged programs with the cross tree's libraries (package
# libc6-<arch>-cross and its kin), and turns the names those records give (libc6:arm64,
# libgcc-s1-arm64-cross) into the target's own (libc6, libgcc-s1). What it sets is read by the
# package generator after the pre-build scripts have run.
if(CMAKE_CROSSCOMPILING AND QUORLIST_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QUORLIST_DEBIAN_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(QUORLIST_CROSS_DEPENDS_SCRIPT ${PROJECT_BINARY_DIR}/CrossPackageDepends.cmake)
  file(WRITE ${QUORLIST_CROSS_DEPENDS_SCRIPT}
       "set(arch [[${QUORLIST_DEBIAN_ARCHITECTURE}]])\n"
       "set(libraries [[${QUORLIST_CROSS_SYSROOT}/lib]])\n"
       "set(work [[${PROJECT_BINARY_DIR}/cross-shlibdeps]])\n" [=[
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
file(REMOVE_RECURSE "${work}")
file(WRITE "${work}/debian/control"
     "Source: quorlist\n\nPackage: quorlist\nArchitecture: ${arch}\n")
execute_process(COMMAND dpkg-shlibdeps -O "-l${libraries}" ${programs}
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE status
                OUTPUT_VARIABLE found ERROR_VARIABLE complaints)
if(NOT status EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps failed on ${programs}: ${complaints}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
string(REPLACE ":${arch}" "" found "${found}")
string(REPLACE "-${arch}-cross" "" found "${found}")
string(STRIP "${found}" CPACK_DEBIAN_PACKAGE_DEPENDS)
]=])
  list(APPEND CPACK_PRE_BUILD_SCRIPTS ${QUORLIST_CROSS_DEPENDS_SCRIPT})
endif()

include(CPack)
