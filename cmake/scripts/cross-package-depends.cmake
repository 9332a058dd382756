# Run by cpack after prepare-package-tree.cmake, for a cross build's package: dpkg-shlibdeps
# cannot find the target's libraries by itself, so this runs it on the staged programs with the
# cross tree's libraries (CPACK_QUORLIST_CROSS_LIBRARIES, from package libc6-<arch>-cross and its
# kin), and turns the names those records give (libc6:arm64, libgcc-s1-arm64-cross) into the
# target's own (libc6, libgcc-s1). The package generator reads the CPACK_DEBIAN_PACKAGE_DEPENDS
# set here. CPACK_QUORLIST_SHLIBDEPS_WORK is a scratch directory in the build.
set(arch "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
set(work "${CPACK_QUORLIST_SHLIBDEPS_WORK}")
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
file(REMOVE_RECURSE "${work}")
file(WRITE "${work}/debian/control"
     "Source: quorlist\n\nPackage: quorlist\nArchitecture: ${arch}\n")
execute_process(COMMAND dpkg-shlibdeps -O "-l${CPACK_QUORLIST_CROSS_LIBRARIES}" ${programs}
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE status
                OUTPUT_VARIABLE found ERROR_VARIABLE complaints)
if(NOT status EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps failed on ${programs}: ${complaints}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
string(REPLACE ":${arch}" "" found "${found}")
string(REPLACE "-${arch}-cross" "" found "${found}")
string(STRIP "${found}" CPACK_DEBIAN_PACKAGE_DEPENDS)
