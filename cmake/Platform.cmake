# Only the seam files differ between systems. A file named win32_* is the Windows side of a seam,
# one named posix_* the POSIX side; the POSIX sides that carry older names are listed here, with
# the unit tests that speak in POSIX error codes (errno values fed through the POSIX failure
# table, or POSIX calls such as mkfifo). quorlist_keep_platform_files(list) drops from `list` the
# files that belong to the other system.
set(QUORLIST_POSIX_FILES
    files/system_errors.cpp
    files/linux_change_notices.cpp
    output/terminal.cpp
    output/terminal_test.cpp
    files/system_errors_test.cpp
    files/file_access_test.cpp
    files/line_writer_test.cpp
    files/record_file_test.cpp
    run/failure_rows_test.cpp)

function(quorlist_keep_platform_files list_name)
  set(files ${${list_name}})
  if(WIN32)
    list(FILTER files EXCLUDE REGEX "/posix_[^/]*$")
    foreach(posix_file IN LISTS QUORLIST_POSIX_FILES)
      list(REMOVE_ITEM files ${PROJECT_SOURCE_DIR}/src/${posix_file})
    endforeach()
  else()
    list(FILTER files EXCLUDE REGEX "/win32_[^/]*$")
  endif()
  set(${list_name} ${files} PARENT_SCOPE)
endfunction()
