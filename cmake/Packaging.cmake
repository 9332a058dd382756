# The Debian package: `cpack -G DEB` in a configured build directory gives
# quorlist_<version>_<arch>.deb with /usr/bin/quorlist and the manual page, compressed as Debian
# expects. `cmake --install` installs the page uncompressed; only the package compresses it.
set(CPACK_PACKAGE_NAME quorlist)
set(CPACK_PACKAGE_VENDOR "quorlist developers")
set(CPACK_PACKAGE_CONTACT "quorlist developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "last-callers bulletin for a dial-up bulletin board, built from its caller log")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "quorlist developers")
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

# Debian installs manual pages compressed with gzip -9n (no name, no time stamp, so the package
# is reproducible). cpack runs this script on its staging tree after the install step.
set(QUORLIST_COMPRESS_PAGES ${PROJECT_BINARY_DIR}/CompressManualPages.cmake)
file(WRITE ${QUORLIST_COMPRESS_PAGES} [=[
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man*/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n failed on ${page}")
  endif()
endforeach()
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${QUORLIST_COMPRESS_PAGES})

include(CPack)
