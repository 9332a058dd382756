# Run by the install step (install(SCRIPT) of CMakeLists.txt): writes the README that goes
# beside the installed programs, QUORLIST_README_SOURCE without its parts about the source tree.
# Each such part stands between a line "<!-- source tree -->" and a line
# "<!-- end of source tree -->"; both lines go with it, and so does one empty line after it.
# What is left names only what the install holds: the manual pages, the example node, the
# copyright file.
file(READ "${QUORLIST_README_SOURCE}" readme)
set(begin "<!-- source tree -->\n")
set(end "<!-- end of source tree -->\n")
set(kept "")
string(FIND "${readme}" "${begin}" start)
while(NOT start EQUAL -1)
  string(SUBSTRING "${readme}" 0 ${start} before)
  string(APPEND kept "${before}")
  string(SUBSTRING "${readme}" ${start} -1 readme)
  string(FIND "${readme}" "${end}" stop)
  if(stop EQUAL -1)
    message(FATAL_ERROR "${QUORLIST_README_SOURCE}: a part about the source tree is never ended")
  endif()
  string(LENGTH "${end}" length)
  math(EXPR stop "${stop} + ${length}")
  string(SUBSTRING "${readme}" ${stop} -1 readme)
  string(REGEX REPLACE "^\n" "" readme "${readme}")
  string(FIND "${readme}" "${begin}" start)
endwhile()
string(APPEND kept "${readme}")
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QUORLIST_README_DIR}/README.md")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${kept}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
